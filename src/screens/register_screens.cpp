/*
 * Gives the scene registry one factory for each screen class, under the class's own name as a
 * string. The registry is thus the link between a scene name and the C++ type that runs it: a
 * factory takes no arguments and returns a new screen object each time it is called.
 */
#include "screens/register_screens.h"
#include "app/scene_registry.h"
#include "screens/sc_background.h"
#include "screens/sc_dressing.h"
#include "screens/sc_final_show.h"
#include "screens/sc_home.h"
#include "screens/sc_menu.h"
#include "screens/sc_show.h"

namespace zv {

// The compiler does not check the strings against the classes, so a renamed class needs its string
// changed by hand. The factories use make_shared because screens such as Sc_menu call
// weak_from_this() in enter(), which yields an empty pointer on an object no shared_ptr owns.
void registerScreens() {
    SceneRegistry::add("Sc_home", [] { return std::make_shared<Sc_home>(); });
    SceneRegistry::add("Sc_menu", [] { return std::make_shared<Sc_menu>(); });
    SceneRegistry::add("Sc_makeup", [] { return std::make_shared<Sc_makeup>(); });
    SceneRegistry::add("Sc_hairstyle", [] { return std::make_shared<Sc_hairstyle>(); });
    SceneRegistry::add("Sc_dressup", [] { return std::make_shared<Sc_dressup>(); });
    SceneRegistry::add("Sc_shoes", [] { return std::make_shared<Sc_shoes>(); });
    SceneRegistry::add("Sc_jewelry", [] { return std::make_shared<Sc_jewelry>(); });
    SceneRegistry::add("Sc_hairstyle_men", [] { return std::make_shared<Sc_hairstyle_men>(); });
    SceneRegistry::add("Sc_dressup_men", [] { return std::make_shared<Sc_dressup_men>(); });
    SceneRegistry::add("Sc_bag", [] { return std::make_shared<Sc_bag>(); });
    SceneRegistry::add("Sc_design_necklace", [] { return std::make_shared<Sc_design_necklace>(); });
    SceneRegistry::add("Sc_design_earring", [] { return std::make_shared<Sc_design_earring>(); });
    SceneRegistry::add("Sc_design_tiara", [] { return std::make_shared<Sc_design_tiara>(); });
    SceneRegistry::add("Sc_show", [] { return std::make_shared<Sc_show>(); });
    SceneRegistry::add("Sc_show_men", [] { return std::make_shared<Sc_show_men>(); });
    SceneRegistry::add("Sc_background", [] { return std::make_shared<Sc_background>(); });
    SceneRegistry::add("Sc_final_show", [] { return std::make_shared<Sc_final_show>(); });
}

}  // namespace zv
