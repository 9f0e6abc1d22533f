#include "screens/screens.h"

// Until the calculators land, each choice returns at once and the menu is drawn again.
void analyzeMicrostripScreen(Devices&, DesignValues&) {}
void designMicrostripScreen(Devices&, DesignValues&) {}
void analyzeStriplineScreen(Devices&, DesignValues&) {}
void designStriplineScreen(Devices&, DesignValues&) {}
