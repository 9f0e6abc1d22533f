"""Tests of tools/accuracy: its reference formulas against published values, its extrapolation,
and the models' driver against what the calculator screens show (the values pinned in
tests/screens_test.cpp). KORVAT_ACCURACY_DRIVER names the driver; without it those tests skip."""

import math
import os
import unittest
from importlib.machinery import SourceFileLoader

HERE = os.path.dirname(os.path.abspath(__file__))
accuracy = SourceFileLoader("accuracy", os.path.join(HERE, "..", "accuracy")).load_module()


class EllipticIntegral(unittest.TestCase):
    def test_tabulated_values(self):
        # Abramowitz and Stegun, Table 17.1: K(m) for the parameter m = k^2.
        for m, k_of_m in [(0.0, 1.5707963267948966), (0.5, 1.8540746773013719),
                          (0.9, 2.5780921133481733)]:
            with self.subTest(m=m):
                self.assertAlmostEqual(accuracy.ellipk(math.sqrt(m)), k_of_m, places=13)


class CohnStripline(unittest.TestCase):
    def test_values_published_with_atlc(self):
        # atlc 4.6 documentation, "Accuracy of atlc", section 1.3: the exact impedance of the
        # zero-thickness strip in air for its test bitmaps (w/H, Zo theory).
        for w, b, z in [(290, 201, 49.989477), (668, 201, 25.018), (1334, 401, 24.996)]:
            with self.subTest(w=w, b=b):
                self.assertAlmostEqual(accuracy.cohn_stripline_z0(w / b, 1.0), z,
                                       places=6 if z == 49.989477 else 3)

    def test_equal_moduli_give_a_quarter_of_the_free_space_impedance(self):
        # k = k' = 1/sqrt(2) at pi W / 2b = asinh(1); then K(k) / K(k') = 1.
        w_over_b = 2 * math.asinh(1) / math.pi
        self.assertAlmostEqual(accuracy.cohn_stripline_z0(w_over_b, 4.0),
                               accuracy.ETA0 / 8, places=10)


class HammerstadJensen(unittest.TestCase):
    def test_thin_strip_on_fr4(self):
        # W/h 1, Er 4.8, thin copper: 68.35 ohm, as measured independently for the project.
        z0, _ = accuracy.hj_microstrip(1.0, 0.0, 4.8)
        self.assertAlmostEqual(z0, 68.35, places=2)

    def test_air_dielectric_is_the_air_impedance(self):
        for u in (0.1, 1.0, 10.0):
            with self.subTest(u=u):
                z0, eeff = accuracy.hj_microstrip(u, 0.0, 1.0)
                self.assertAlmostEqual(eeff, 1.0, places=12)
                self.assertAlmostEqual(z0, accuracy.hj_air_impedance(u), places=10)

    def test_thickness_lowers_the_impedance(self):
        thin, _ = accuracy.hj_microstrip(0.5, 0.0, 4.8)
        thick, _ = accuracy.hj_microstrip(0.5, 0.05, 4.8)
        self.assertLess(thick, thin)


class KirschningJansen(unittest.TestCase):
    def test_static_value_at_zero_frequency_and_er_far_above(self):
        static = 3.42
        self.assertAlmostEqual(accuracy.kj_effective_er(0.0, 1.5875, 1.0, 4.8, static), static,
                               places=12)
        self.assertAlmostEqual(accuracy.kj_effective_er(1000.0, 1.5875, 1.0, 4.8, static), 4.8,
                               places=2)


class Extrapolation(unittest.TestCase):
    def test_recovers_limit_and_order(self):
        for p in (0.8, 1.0, 2.0):
            with self.subTest(p=p):
                values = [65.0 - 3.0 * (0.5 ** n) ** p for n in range(3)]
                limit, order, uncertainty = accuracy.richardson(values)
                self.assertAlmostEqual(limit, 65.0, places=9)
                self.assertAlmostEqual(order, p, places=9)
                self.assertGreater(uncertainty, 0)

    def test_unreliable_orders_fall_back_to_first_order(self):
        # Non-monotone; steps of nearly equal size (order near 0); an order above 3.
        for values, limit in [([10.0, 9.0, 9.5], 10.0), ([1.0, 2.0, 2.99], 3.98),
                              ([0.0, 1.0, 1.01], 1.02)]:
            with self.subTest(values=values):
                got, order, _ = accuracy.richardson(values)
                self.assertTrue(math.isnan(order))
                self.assertAlmostEqual(got, limit)


class Bitmaps(unittest.TestCase):
    def test_grids_halve_the_cell_and_keep_the_line(self):
        grids, boxes = accuracy.microstrip_geometries(0.5, 0.05)
        (h0, w0, s0, _, _), (h1, w1, s1, _, _) = grids[0], grids[1]
        self.assertEqual((h1, w1, s1), (2 * h0, 2 * w0, 2 * s0))
        self.assertEqual(s0 / h0, 0.05)
        self.assertEqual(w0 / h0, 0.5)
        self.assertEqual([b[3] for b in boxes], [boxes[0][3] * m for m in (1, 2, 4, 8)])
        for gap, w, s, _ in accuracy.stripline_geometries(1.0, 0.05):
            b = 2 * gap + s + 1
            self.assertEqual(((s - 1) / b, w / b), (0.05, 1.0))


@unittest.skipUnless(os.environ.get("KORVAT_ACCURACY_DRIVER"), "driver not given")
class DriverAgainstTheScreens(unittest.TestCase):
    """The driver runs the shipped models: its figures, rounded as the screens round them, are
    those tests/screens_test.cpp pins for the same values."""

    @classmethod
    def setUpClass(cls):
        cls.models = accuracy.Models(os.environ["KORVAT_ACCURACY_DRIVER"])

    def shown(self, value, decimals, text):
        self.assertEqual(round(value, decimals), float(text))

    def test_analyze_microstrip_start_up_values(self):
        z0, eeff, _ = self.models.one("ma", 1, 0.0625, 0.001, 0.1, 4.8)
        self.shown(z0, 4, "52.7444")
        self.shown(eeff, 3, "3.533")

    def test_design_microstrip_widths_and_too_high(self):
        for z0, width, too_high in [(172, "0.0019", False), (174, None, True),
                                    (100, "0.0229", False)]:
            with self.subTest(z0=z0):
                w, _, _, high = self.models.one("md", 1, z0, 0.0625, 0.001, 4.8)
                self.assertEqual(bool(high), too_high)
                if width:
                    self.shown(w, 4, width)

    def test_analyze_stripline_start_up_values_and_zero_width(self):
        for width, z0 in [(0.1, "34.199"), (0.0, "124.639")]:
            with self.subTest(width=width):
                self.shown(self.models.one("sa", 1, 0.0625, 0.001, width, 4.8)[0], 3, z0)

    def test_design_stripline_widths_and_too_high(self):
        for z0, width in [(75, "0.019"), (100, "0.0067"), (150, None), (0, None)]:
            with self.subTest(z0=z0):
                w, _, high = self.models.one("sd", 1, z0, 0.0625, 0.001, 4.8)
                self.assertEqual(bool(high), width is None)
                if width:
                    self.shown(w, 4, width)


if __name__ == "__main__":
    unittest.main()
