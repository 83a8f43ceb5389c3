/*
 * Assigns each non-empty drawing a page and a position on it, stored in the drawing itself.
 * Drawings are gathered by family and group, and a group goes whole onto a page where possible,
 * otherwise drawing by drawing. A RectPacker holds the free space of one shared page as a list of
 * rectangles that may overlap; an insert picks one, cuts the used area out of the list and drops
 * redundant entries. Whole-group trials run on a copy of the packer, so a failed trial leaves the
 * page as it was. Drawing sizes must be measured beforehand.
 */
#include "atlas.h"

#include <algorithm>
#include <climits>
#include <map>
#include <optional>

namespace artc {

RectPacker::RectPacker(int width, int height) {
    free_.push_back({0, 0, width, height});
}

// Picks the free rectangle with the smallest leftover on its tighter side, ties going to the
// smaller leftover on the other. A 30x20 item leaves 70 and 5 in a 100x25 space, but 10 and 20 in
// a 40x40 one, so the first wins with 5 against 10. On failure x, y and the free list stay
// unchanged.
bool RectPacker::insert(int w, int h, int& x, int& y) {
    int bestShort = INT_MAX, bestLong = INT_MAX;
    const R* best = nullptr;
    for (const auto& f : free_) {
        if (w > f.w || h > f.h) continue;
        const int dw = f.w - w, dh = f.h - h;
        const int s = std::min(dw, dh), l = std::max(dw, dh);
        if (s < bestShort || (s == bestShort && l < bestLong)) {
            bestShort = s;
            bestLong = l;
            best = &f;
        }
    }
    if (!best) return false;
    // best points into free_, so the position is copied out before split replaces that list.
    x = best->x;
    y = best->y;
    split({x, y, w, h});
    prune();
    return true;
}

void RectPacker::split(const R& u) {
    std::vector<R> out;
    out.reserve(free_.size() + 4);
    for (const auto& f : free_) {
        // Rectangles that only share an edge do not overlap and are kept whole.
        if (u.x >= f.x + f.w || u.x + u.w <= f.x || u.y >= f.y + f.h || u.y + u.h <= f.y) {
            out.push_back(f);
            continue;
        }
        // Each strip keeps the full length of the free rectangle, so strips overlap at the
        // corners. Using 30x20 at the origin of a 100x100 space leaves 70x100 on the right and
        // 100x80 below.
        if (u.x > f.x) out.push_back({f.x, f.y, u.x - f.x, f.h});
        if (u.x + u.w < f.x + f.w) out.push_back({u.x + u.w, f.y, f.x + f.w - u.x - u.w, f.h});
        if (u.y > f.y) out.push_back({f.x, f.y, f.w, u.y - f.y});
        if (u.y + u.h < f.y + f.h) out.push_back({f.x, u.y + u.h, f.w, f.y + f.h - u.y - u.h});
    }
    free_ = std::move(out);
}

void RectPacker::prune() {
    auto inside = [](const R& a, const R& b) {
        return a.x >= b.x && a.y >= b.y && a.x + a.w <= b.x + b.w && a.y + a.h <= b.y + b.h;
    };
    for (std::size_t i = 0; i < free_.size(); ++i) {
        for (std::size_t j = 0; j < free_.size(); ++j) {
            // Two equal rectangles lie inside each other; only the one with the higher index goes,
            // so one copy survives.
            if (i != j && inside(free_[i], free_[j]) && (!inside(free_[j], free_[i]) || i > j)) {
                free_.erase(free_.begin() + std::ptrdiff_t(i));
                // At index 0 this wraps around, and the loop's increment brings it back to 0, as
                // unsigned arithmetic allows.
                --i;
                break;
            }
        }
    }
}

std::vector<Page> packAtlases(Library& library, int maxSide) {
    constexpr int kGap = 1;  // between neighbours, in 1x pixels (2 at 2x)
    struct OpenPage {
        std::size_t page;
        RectPacker packer;
    };
    std::vector<Page> pages;
    // Oversized drawings' pages are not listed here, so nothing else is put on them.
    std::map<std::string, std::vector<OpenPage>> open;  // family -> its pages
    // Groups in order of first appearance, families sorted, for a stable result.
    std::map<std::string, std::vector<std::string>> groupsOfFamily;
    std::map<std::string, std::vector<int>> members;
    for (int i = 0; i < int(library.drawings.size()); ++i) {
        const Drawing& d = library.drawings[i];
        if (d.empty) continue;
        auto& m = members[d.family + '\n' + d.group];
        // An empty member list means the group is new, so it is listed once per family.
        if (m.empty()) groupsOfFamily[d.family].push_back(d.group);
        m.push_back(i);
    }
    auto newPage = [&](const std::string& family, int w, int h) -> OpenPage& {
        pages.push_back({family, 0, 0});
        open[family].push_back({pages.size() - 1, RectPacker(w, h)});
        // The reference holds only until another page is added to the same family.
        return open[family].back();
    };
    auto place = [&](int index, std::size_t page, int x, int y) {
        Drawing& d = library.drawings[index];
        d.page = int(page);
        d.px = x;
        d.py = y;
        // A page grows just to the far edges of its drawings, without the gap: 100x50 at 0,0 and
        // 40x60 at 101,0 give 141x60.
        pages[page].width = std::max(pages[page].width, x + d.width);
        pages[page].height = std::max(pages[page].height, y + d.height);
    };

    for (const auto& [family, groups] : groupsOfFamily) {
        for (const auto& group : groups) {
            std::vector<int> items = members[family + '\n' + group];
            // Longest side first, while large spaces are still free; equal sizes keep their
            // library order.
            std::stable_sort(items.begin(), items.end(), [&](int a, int b) {
                const Drawing &da = library.drawings[a], &db = library.drawings[b];
                return std::max(da.width, da.height) > std::max(db.width, db.height);
            });
            // Drawings larger than a page get a page of their own size.
            std::vector<int> regular;
            for (int i : items) {
                const Drawing& d = library.drawings[i];
                // The gap counts too: with maxSide 1024, a drawing 1024 wide gets its own page and
                // 1023 is the widest regular one.
                if (d.width + kGap > maxSide || d.height + kGap > maxSide) {
                    pages.push_back({family, 0, 0});
                    place(i, pages.size() - 1, 0, 0);
                } else {
                    regular.push_back(i);
                }
            }
            if (regular.empty()) continue;
            // The whole group on one page if any page (or a new one) takes it.
            auto tryAll = [&](RectPacker packer, std::vector<std::pair<int, int>>& where) {
                where.clear();
                for (int i : regular) {
                    const Drawing& d = library.drawings[i];
                    int x = 0, y = 0;
                    if (!packer.insert(d.width + kGap, d.height + kGap, x, y))
                        return std::optional<RectPacker>{};
                    where.emplace_back(x, y);
                }
                return std::optional<RectPacker>{std::move(packer)};
            };
            std::vector<std::pair<int, int>> where;
            bool done = false;
            for (auto& op : open[family]) {
                if (auto p = tryAll(op.packer, where)) {
                    op.packer = std::move(*p);
                    for (std::size_t k = 0; k < regular.size(); ++k)
                        place(regular[k], op.page, where[k].first, where[k].second);
                    done = true;
                    break;
                }
            }
            if (done) continue;
            if (auto p = tryAll(RectPacker(maxSide, maxSide), where)) {
                OpenPage& op = newPage(family, maxSide, maxSide);
                op.packer = std::move(*p);
                for (std::size_t k = 0; k < regular.size(); ++k)
                    place(regular[k], op.page, where[k].first, where[k].second);
                continue;
            }
            // A group bigger than a page: one drawing at a time.
            for (int i : regular) {
                const Drawing& d = library.drawings[i];
                int x = 0, y = 0;
                bool placed = false;
                for (auto& op : open[family]) {
                    // This works on the real packer, since a failed insert changes nothing and the
                    // next page can be tried.
                    if (op.packer.insert(d.width + kGap, d.height + kGap, x, y)) {
                        place(i, op.page, x, y);
                        placed = true;
                        break;
                    }
                }
                if (!placed) {
                    OpenPage& op = newPage(family, maxSide, maxSide);
                    // Cannot fail: drawings too large for an empty page were taken out above.
                    op.packer.insert(d.width + kGap, d.height + kGap, x, y);
                    place(i, op.page, x, y);
                }
            }
        }
    }
    return pages;
}

}  // namespace artc
