#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doll/catalogue.h"
#include "doll/item_effects.h"
#include "runtime/clip.h"

namespace zv {

class Doll;

// A category as the doll model knows it: the catalogue's record with its defaults filled in,
// plus the frames the parse found in the art. The model's own copy, so the built-in catalogue
// never changes.
struct ItemCategory : CategoryRecord {
    // Item key → frame; "x" → the empty frame.
    std::map<std::string, int> frames;
    // How the part stands once parsed (its default, its empty frame or frame 1, as placed), so
    // a look can say what differs from a fresh doll.
    int start_frame = 1;
    bool start_visible = true;

    std::optional<int> frameOf(const std::string& key) const;
};

// One item of a category: a plain key, or a colour group (variant index → key).
struct TreeItem {
    std::string key;                      // an item without colour variants
    std::map<int, std::string> variants;  // a colour group; variant 0 is the item's own label

    bool isColorGroup() const { return !variants.empty(); }
    // The key shown for the item: its own, or its variant 0.
    const std::string& firstKey() const;
};

// Item index → item, in the order of the frame labels.
using ItemTree = std::map<int, TreeItem>;

// What the model keeps on each clip of a "tree" doll's art it visits.
struct DollPartInfo {
    std::weak_ptr<Doll> doll;
    bool isFlipped = false;  // the clip or a clip above it (below the doll clip) is mirrored
    int parsed_index = 0;    // position in its part group
    // The first clip of a part group only: the group's other clips, in parse order.
    std::vector<std::weak_ptr<zr::Clip>> linking;
};

// The model of one doll: its art clip, the part clips of its categories, which items each
// category offers (read from the part clips' frame labels), and what is worn. One model per
// doll index, living across screens until resetAll.
class Doll : public std::enable_shared_from_this<Doll> {
  public:
    using PartGroups = std::map<std::string, std::vector<std::shared_ptr<zr::Clip>>>;

    // The model of a doll index, built from the library clip "Doll" + index on first request;
    // nothing for an index the catalogue does not have (or art that cannot be made).
    static std::shared_ptr<Doll> getInstance(int index);
    // Forgets every model; the next getInstance builds from fresh art.
    static void resetAll();
    // A model over the given art and catalogue record (getInstance, and tests with small art).
    static std::shared_ptr<Doll> build(int index, std::shared_ptr<zr::Clip> art,
                                       const DollRecord& record);

    int idx = 0;
    std::shared_ptr<zr::Clip> mc;
    double init_scale = 1;
    std::string fmt;                      // "tree" or "basic"
    std::optional<PartGroups> item_data;  // "tree" dolls: instance name → part group
    std::map<std::string, std::shared_ptr<ItemCategory>> item_dic;
    std::map<std::string, ItemTree> item_tree;
    int scr_play_times = 0;
    int scr_range = 0;
    bool parse_for_store = false;
    // The effects of the last item set: one per instance (both eyes sparkle).
    std::vector<std::shared_ptr<ItemEffect>> particles;

    // 100 × plays / frame labels; 0 for a doll without labels.
    double getScore() const;
    std::vector<std::shared_ptr<zr::Clip>> getItemListMC(const std::string& name) const;
    std::shared_ptr<zr::Clip> getItemMC(const std::string& name, int instance = 0) const;
    // The key of an item's variant; the item's own key when it has no such variant.
    std::string getItemKey(const std::string& name, int item, int variant = 0) const;
    // The six digits after the first "#", "" without one.
    static std::string getItemColor(std::string_view key);

    // Every instance and its back part to a frame, stopped; nothing else changes.
    void quickSet(const std::string& name, int frame);
    // Puts an item on one instance: frame, back part, sparkles, the category's rules, one play.
    void set(const std::string& name, const std::string& key, int instance = 0);
    // Shows or hides instance 0 of a category and its back part.
    void setVisible(const std::string& name, bool visible = true);
    // Keeps the parts the breathing moves as layers (on the dressing screens, where the doll is
    // large and retinted part by part), or draws them directly again (shows, whose photos are
    // drawn directly too).
    void keepBreathingPartsAsLayers(bool on);
    // Takes a category's item off; false when the category cannot be taken off.
    bool remove(const std::string& name, bool reset = true);

  private:
    Doll() = default;
    void walk(zr::Clip& parent, const DollPartInfo* parentInfo);
    void parse(const std::shared_ptr<const CategoryRecord>& record);

    static inline std::map<int, std::shared_ptr<Doll>> instances_;
};

// The parse's record on a clip of a "tree" doll, nothing for other clips.
const DollPartInfo* partInfo(const zr::DisplayObject& clip);

}  // namespace zv
