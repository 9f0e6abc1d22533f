#pragma once

namespace korvat {

// The six line values, owned by the main menu for the whole run and shared by every calculator.
struct DesignValues {
    double er = 4.8;                      // dielectric constant
    double frequency = 1.0;               // MHz
    double dielectricThickness = 0.0625;  // inches
    double conductorThickness = 0.001;    // inches
    double lineWidth = 0.1;               // inches
    double z0 = 50.0;                     // ohms
};

}  // namespace korvat
