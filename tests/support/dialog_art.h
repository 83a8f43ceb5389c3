/*
 * Assembles the clips for the store's video offers, the settings, the rating prompt and the adult
 * check, and registers each in a zr::Library under its dialog's name. Small builders make the
 * parts, and at() gives each part its instance name and position. add() then lays a list of parts
 * over a backing panel in a one-frame clip. The library a fixture offers belongs to its stage,
 * which GameFixture::start creates, so these functions need a started fixture.
 */
#pragma once

// Small dialog art drawn in code, with the instance names the dialogs look for, for tests that
// open dialogs in a GameFixture (register it after start()).

#include <memory>
#include <string>

#include "runtime/library.h"
#include "runtime/shape.h"
#include "runtime/timeline.h"

namespace zv::testing::dialog_art {

// The rectangle starts at its own top left corner, so callers that want it centred place it at
// minus half its size.
inline std::shared_ptr<zr::ShapeSymbol> rect(const std::string& name, double w, double h) {
    zr::Graphics g;
    g.fillRect({0, 0, w, h}, zr::Color::fromRgb(0x7fe0c3));
    return std::make_shared<zr::ShapeSymbol>(name, g);
}

// The position is relative to the clip that holds the object. Ids are chosen by the caller and
// kept different within one list.
inline zr::PlacedObject at(std::uint32_t id, std::shared_ptr<const zr::Symbol> s, std::string name,
                           double x, double y) {
    zr::PlacedObject p;
    p.id = id;
    p.symbol = std::move(s);
    p.name = std::move(name);
    p.matrix = zr::Matrix::translation(x, y);
    return p;
}

inline std::shared_ptr<zr::TextSymbol> text(const std::string& name,
                                            const std::string& content = "") {
    zr::TextFieldSetup setup;
    setup.text = content;
    setup.width = 200;
    setup.height = 30;
    return std::make_shared<zr::TextSymbol>(name, setup);
}

// A button of 100 x 60 around its registration point, optionally holding a text field.
inline std::shared_ptr<zr::ClipSymbol> button(const std::string& name,
                                              const std::string& field = "") {
    auto b = std::make_shared<zr::ClipSymbol>(name);
    zr::Keyframe k;
    k.objects.push_back(at(1, rect(name + "_face", 100, 60), "face", -50, -30));
    // The field's name becomes the instance name inside the button: button("sd_lang",
    // "spinner_lbl") holds a text found as spinner_lbl. Without a name there is no text at all.
    if (!field.empty()) k.objects.push_back(at(2, text(name + "_text"), field, -50, -15));
    b->layers.push_back({"l", {k}});
    b->finalize();
    return b;
}

// The video button: "normal" is still, "wait" plays on.
inline std::shared_ptr<zr::ClipSymbol> videoButton(const std::string& name) {
    auto b = std::make_shared<zr::ClipSymbol>(name);
    zr::Keyframe k;
    // One drawing held for six frames, so that frame 2 exists for the "wait" label and there is
    // something left to play after it.
    k.duration = 6;
    k.objects.push_back(at(1, rect(name + "_face", 100, 60), "face", -50, -30));
    b->layers.push_back({"l", {k}});
    b->labels = {{1, "normal"}, {2, "wait"}};
    // The only stop is on frame 1. A jump to "wait" lands on frame 2, past it, and so keeps
    // running.
    b->actions[1] = {zr::FrameAction::of(zr::FrameAction::Kind::Stop)};
    b->finalize();
    return b;
}

inline void add(zr::Library& library, const std::string& name,
                std::vector<zr::PlacedObject> objects) {
    auto d = std::make_shared<zr::ClipSymbol>(name);
    zr::Keyframe k;
    // The panel goes ahead of the caller's parts in the list and is centred on the clip's origin,
    // so part positions count from the dialog's middle. A close button at (180, -280), 100 wide,
    // ends at x 230, the panel's right edge. Id 100 stays clear of the parts' low ids.
    objects.insert(objects.begin(), at(100, rect(name + "_back", 460, 640), "back", -230, -320));
    k.objects = std::move(objects);
    d->layers.push_back({"l", {k}});
    d->finalize();
    library.add(d);
}

inline void addStoreVideoDialogs(zr::Library& library) {
    add(library, "StoreGetMoreDialog",
        {at(2, button("gm_close"), "btn_close", 150, -250),
         at(3, videoButton("gm_video"), "btn_showvideo", 0, 150),
         at(4, text("gm_t1"), "itxt_get_more_diamonds", -100, -150),
         at(5, text("gm_t2"), "itxt_watch_a_video", -100, 50)});
    // The buy and get-more buttons share one spot, and so do the two video buttons. The art leaves
    // all four visible, so it does not itself choose between them.
    add(library, "StoreConfirmDialog",
        {at(2, button("cf_close"), "btn_close", 150, -250),
         at(3, button("cf_buy"), "btn_purchase", -100, 150),
         at(4, button("cf_more"), "btn_getmore", -100, 150),
         at(5, videoButton("cf_video"), "btn_showvideo", 100, 150),
         at(6, button("cf_video_off"), "btn_showvideo_disabled", 100, 150)});
}

// The adult check: a title, the task, the typed marks, nine keys with a label each and a close
// button.
inline void addParentalGate(zr::Library& library) {
    std::vector<zr::PlacedObject> gate = {at(2, button("pg_close"), "btn_close", 180, -280),
                                          at(3, text("pg_title"), "itxt_for_grown_ups", -100, -300),
                                          at(4, text("pg_task"), "task_lbl", -100, -220),
                                          at(5, text("pg_typed"), "typed_lbl", -100, -160)};
    // Keys fill three rows of three from the top left. Key 5 has column 2 and row 1, which puts it
    // at (120, 60) with id 15.
    for (int key = 0; key < 9; ++key)
        gate.push_back(at(
            10 + static_cast<std::uint32_t>(key), button("pg_key" + std::to_string(key), "key_lbl"),
            "key_" + std::to_string(key), -120 + 120 * (key % 3), -40 + 100 * (key / 3)));
    add(library, "ParentalGateDialog", std::move(gate));
}

// The settings dialog, the rating prompt and the adult check in front of their links.
inline void addOptionDialogs(zr::Library& library) {
    // The gate is registered here as well, so a test that calls this needs no call of its own for
    // it.
    addParentalGate(library);
    auto volume = std::make_shared<zr::ClipSymbol>("sd_volume");
    {
        zr::Keyframe k;
        // These names sit one level down, inside spinner_volume. The language button has a
        // spinner_lbl too, so a path to either label must include its parent.
        k.objects = {at(1, text("sd_vol_lbl", "6"), "spinner_lbl", -50, -15),
                     at(2, button("sd_minus"), "vol_decrease", -120, 0),
                     at(3, button("sd_plus"), "vol_increase", 120, 0)};
        volume->layers.push_back({"l", {k}});
        volume->finalize();
    }
    add(library, "SettingDialog",
        {at(2, button("sd_close"), "btn_close", 180, -280),
         at(3, volume, "spinner_volume", 0, -150),
         at(4, button("sd_lang", "spinner_lbl"), "spinner_language", -80, 0),
         at(5, button("sd_reset"), "reset_language", 100, 0),
         at(6, button("sd_privacy"), "go_privacypolicy", 0, 150),
         at(7, text("sd_t1"), "itxt_settings", -100, -300),
         at(8, text("sd_t2"), "itxt_change_language", -100, -60),
         at(9, text("sd_t3"), "itxt_set_volume", -100, -210),
         at(10, text("sd_t4"), "itxt_privacy_policy", -100, 90)});
    std::vector<zr::PlacedObject> rating = {
        at(2, button("rd_close"), "btn_close", 180, -280),
        at(3, button("rd_not_now", "itxt_not_now"), "btn_not_now", -110, 250),
        at(4, button("rd_never", "itxt_never"), "btn_never", 110, 250),
        at(5, text("rd_t1"), "itxt_like_this_game", -100, -250),
        at(6, text("rd_t2"), "itxt_please_rate_us", -100, -100)};
    // Stars count from 1 and stand 70 apart: star_1 at x -180, star_5 at 100. Their ids, 11 to 15,
    // stay clear of the fixed parts' 2 to 6.
    for (int i = 1; i <= 5; ++i)
        rating.push_back(at(10 + i, button("rd_star" + std::to_string(i)),
                            "star_" + std::to_string(i), -180 + 70 * (i - 1), 100));
    add(library, "RatingDialog", std::move(rating));
}

}  // namespace zv::testing::dialog_art
