#pragma once

namespace zv {

// Registers every screen class by its name ("Sc_" + the timeline scene): home and menu with
// their own behaviour, and the dressing, show, background and final show screens with the
// common behaviour of every screen (buttons, layout, entry and exit), which their own classes
// extend as they are built.
void registerScreens();

}  // namespace zv
