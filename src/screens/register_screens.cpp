#include "screens/register_screens.h"
#include "app/scene_registry.h"
#include "screens/sc_background.h"
#include "screens/sc_final_show.h"
#include "screens/sc_home.h"
#include "screens/sc_menu.h"
#include "screens/sc_show.h"

namespace zv {
namespace {

// A screen with only the common behaviour: it enters, lays out and wires its buttons, and
// plays its entry presets.
class CommonScreen : public KScene {
  public:
    void enter() override {
        KScene::enter();
        enter_completed();
    }
};

}  // namespace

void registerScreens() {
    SceneRegistry::add("Sc_home", [] { return std::make_shared<Sc_home>(); });
    SceneRegistry::add("Sc_menu", [] { return std::make_shared<Sc_menu>(); });
    SceneRegistry::add("Sc_show", [] { return std::make_shared<Sc_show>(); });
    SceneRegistry::add("Sc_show_men", [] { return std::make_shared<Sc_show_men>(); });
    SceneRegistry::add("Sc_background", [] { return std::make_shared<Sc_background>(); });
    SceneRegistry::add("Sc_final_show", [] { return std::make_shared<Sc_final_show>(); });
    for (const char* name :
         {"makeup", "hairstyle", "dressup", "shoes", "jewelry", "hairstyle_men", "dressup_men",
          "bag", "design_necklace", "design_earring", "design_tiara"})
        SceneRegistry::add(std::string("Sc_") + name,
                           [] { return std::make_shared<CommonScreen>(); });
}

}  // namespace zv
