#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/pixel_buffer.h"
#include "ui/dialog.h"

namespace zv {

// Small pictures of saved looks, drawn from their codes on a doll model of their own (the
// player's doll stays as it is) and kept for the next showing of the gallery.
class LookThumbnails {
  public:
    // The picture of a code at a size in device pixels, when drawn already.
    static std::shared_ptr<zr::PixelBuffer> find(const std::string& code, int width, int height);
    // Draws it now (one picture: callers spread them over frames). nullptr, with a log line,
    // for a code that is no look of the game.
    static std::shared_ptr<zr::PixelBuffer> draw(const std::string& code, int width, int height);
    // Forgets the pictures and the doll models they were drawn on.
    static void reset();

    // At most this many pictures are kept: both dolls' twelve, with room for some deleted.
    static constexpr std::size_t kKept = 32;
};

// The gallery of one doll's saved looks, opened from the doll's card on the menu: a grid of the
// looks drawn small, each with a delete mark under it, that scrolls when the rows are taller
// than the dialog (the marks need a finger's width around them). A tap on a look dresses the
// doll in it (leaving off what the player no longer owns) and goes to the doll's show.
class ScrollView;

class LookGalleryDialog : public Dialog {
  public:
    static void open(int doll);

    void build(Response callback = {}, double opacity = 1) override;
    int doll() const { return doll_; }
    // The grid's cells and delete marks, in the order of the saved looks (tests).
    const std::vector<std::shared_ptr<zr::DisplayObject>>& cells() const { return cells_; }
    const std::vector<std::shared_ptr<zr::DisplayObject>>& deleteMarks() const { return marks_; }
    // Pictures still to draw.
    std::size_t waitingPictures() const { return waiting_.size(); }

  protected:
    friend class zr::Clip;
    explicit LookGalleryDialog(std::shared_ptr<const zr::ClipSymbol> art);

  private:
    struct Waiting {
        std::string code;
        std::weak_ptr<zr::DisplayObject> holder;
    };
    void fill();
    void drawNext();
    void wear(const std::string& code);
    int doll_ = 0;
    int pictureWidth_ = 0, pictureHeight_ = 0;
    std::vector<std::shared_ptr<zr::DisplayObject>> cells_, marks_, tabs_;
    std::shared_ptr<zr::Container> grid_;
    std::shared_ptr<ScrollView> window_;  // the grid scrolls in it
    std::vector<Waiting> waiting_;
};

// On the menu: the `btn_gallery` on doll n's card (`_btn_pick_` n) opens doll n's gallery.
void wireGalleryButtons();

// Dresses a doll in a saved look and goes to its show; items the player does not own are left
// off, and the show says how many.
void wearSavedLook(int doll, const std::string& code);

}  // namespace zv
