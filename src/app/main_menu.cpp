#include "app/main_menu.h"

void mainMenu(Devices& devices) {
    for (;;) {
        const Key key = devices.keyboard.waitKey();
        if (key.ch == 'q' || key.ch == 'Q' || key.ch == 27) return;
    }
}
