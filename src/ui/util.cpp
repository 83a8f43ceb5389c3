/*
 * Colour arithmetic, random draws, JSON record merging, display-tree edits, day counting, trimming
 * and one-shot timers, written as static functions that keep no mutable state; clock, generator,
 * library, stage and scheduler come from Env. The colour functions share one path: the channels
 * are first ranked strongest, middle and weakest, and the caller then sets or aims them by rank
 * instead of by name. A drift holds the starting colour together with a destination and a speed
 * per channel. Deferred work, picture decoding included, runs through one timer helper that
 * registers with Garbage.
 */
#include "ui/util.h"

#include <cmath>
#include <ctime>
#include <exception>
#include <functional>

#include "ads/base64.h"
#include "app/env.h"
#include "app/linker.h"
#include "runtime/container.h"
#include "runtime/log.h"
#include "ui/garbage.h"

namespace zv {
namespace {

const char* const kChannels[] = {"r", "g", "b"};

// The order r, g, b matters, because the key pickers keep the first entry on a tie.
std::vector<std::pair<std::string, double>> channelsOf(const ColorRecord& c) {
    return {{"r", c.r}, {"g", c.g}, {"b", c.b}};
}

// c1 strongest, c3 weakest, c2 the remaining one: the colour's own order when it has one.
void prepare(const ColorRecord& in, std::string& k1, std::string& k2, std::string& k3) {
    // A complete stored order wins even when the channel values no longer agree with it, so a
    // record edited after ranking keeps its old ranks.
    if (in.prepared()) {
        k1 = in.c1;
        k2 = in.c2;
        k3 = in.c3;
        return;
    }
    const auto ch = channelsOf(in);
    // The dereference holds because channelsOf yields three entries and the pickers return nothing
    // only for an empty list.
    k1 = *Util::getMajorKey(ch);
    k3 = *Util::getMinorKey(ch);
    // For 80, 80, 80 both picks give "r"; k3 then becomes "b" and the loop below leaves "g" for
    // k2.
    if (k1 == k3) k3 = k1 == "b" ? "g" : "b";  // a grey colour still needs three names
    for (const char* n : kChannels)
        if (n != k1 && n != k3) k2 = n;
}

// A drift record: the colour's own channels and their order, destinations and speeds to come.
ColorRecord driftFrom(const ColorRecord& colour, const std::string& k1, const std::string& k2,
                      const std::string& k3) {
    // Destinations and speeds stay unset here; the caller must fill all three destinations before
    // setSpeeds, which dereferences them.
    ColorRecord out;
    out.c1 = k1;
    out.c2 = k2;
    out.c3 = k3;
    out.r = colour.r;
    out.g = colour.g;
    out.b = colour.b;
    return out;
}

// Each channel's step toward its destination.
void setSpeeds(ColorRecord& out, const ColorRecord& colour, double speed) {
    // A channel going from 100 to 200 at speed 0.1 gets a step of 10; at speed 1 a single step
    // covers the whole distance.
    for (const char* ch : kChannels)
        out.speed(ch) = (*out.dest(ch) - colour.channel(ch)) * speed;
}

// Drops the fraction toward zero and maps NaN and infinities to 0. A finite value must fit an int,
// since the cast has no defined result beyond that.
int truncInt(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::trunc(v));
}

}  // namespace

// Any name other than "r" or "g" selects b, so callers pass names taken from kChannels or from a
// ranking.
double& ColorRecord::channel(std::string_view n) {
    return n == "r" ? r : n == "g" ? g : b;
}
double ColorRecord::channel(std::string_view n) const {
    return n == "r" ? r : n == "g" ? g : b;
}
std::optional<double>& ColorRecord::dest(std::string_view n) {
    return n == "r" ? dest_r : n == "g" ? dest_g : dest_b;
}
std::optional<double>& ColorRecord::speed(std::string_view n) {
    return n == "r" ? speed_r : n == "g" ? speed_g : speed_b;
}

// In milliseconds, which the conversion to seconds in getKeyForThisDay relies on.
double Util::getCurrentTime() {
    return Env::wallClock();
}

// Bits above the lowest 24 are ignored, and the channel order stays empty, so a later prepare
// ranks by value. 0x336699 gives 51, 102, 153.
ColorRecord Util::hex2RGB(std::uint32_t rgb) {
    ColorRecord c;
    c.r = (rgb >> 16) & 0xff;
    c.g = (rgb >> 8) & 0xff;
    c.b = rgb & 0xff;
    return c;
}

// Fractions are dropped before packing, so 191.25 is stored as 191. Channels are expected within 0
// to 255: nothing clamps them, and a g of 256 would add one to red.
std::uint32_t Util::rgb2HEX(const ColorRecord& c) {
    const auto v = static_cast<std::int64_t>(truncInt(c.r)) * 65536 +
                   static_cast<std::int64_t>(truncInt(c.g)) * 256 + truncInt(c.b);
    return static_cast<std::uint32_t>(v);
}

// The weights add up to 1, so the result lies on the same 0 to 255 scale as the channels. With the
// default threshold of 40, pure blue (about 18) is dark while pure red (about 54) is not.
bool Util::isColorDark(const ColorRecord& c, double threshold) {
    return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b < threshold;
}

ColorRecord Util::lightenColor(ColorRecord c) {
    std::string k1, k2, k3;
    prepare(c, k1, k2, k3);
    // The strongest channel is set to 191.25 rather than scaled, so a value already above that
    // goes down; the other two channels stay as they were.
    c.channel(k1) = 255 * 0.75;
    return c;
}

double Util::unit() {
    return std::uniform_real_distribution<double>(0.0, 1.0)(Env::rng());
}

bool Util::isPar(double n) {
    if (!std::isfinite(n)) return true;  // a 32-bit conversion of these gives 0
    // The remainder by 2^32 keeps the cast within 64 bits without changing parity, as 2^32 is
    // even. 3.9 counts as 3, and -3 leaves -1, so both are odd.
    const auto i = static_cast<std::int64_t>(std::trunc(std::fmod(n, 4294967296.0)));
    return i % 2 == 0;
}

double Util::randRange(double min, double max) {
    // Equal bounds return at once and take no draw from the shared generator.
    if (min == max) return min;
    if (max < min) std::swap(min, max);
    return min + unit() * (max - min);
}

// The draw is truncated toward zero: between 30 and 122, 121.9 becomes 121. Bounds may come in
// either order because randRange swaps them, which colorToRandom needs when a channel lies below
// 30.
int Util::randRangeInt(int min, int max) {
    return truncInt(randRange(min, max));
}

namespace {
// The key whose value wins against every later one by `beats` (strictly), the first on ties.
template <class Beats>
std::optional<std::string> pickKey(const std::vector<std::pair<std::string, double>>& rec,
                                   Beats beats) {
    if (rec.empty()) return std::nullopt;
    std::size_t best = 0;
    for (std::size_t i = 1; i < rec.size(); ++i)
        if (beats(rec[i].second, rec[best].second)) best = i;
    return rec[best].first;
}
}  // namespace

std::optional<std::string> Util::getMajorKey(
    const std::vector<std::pair<std::string, double>>& rec) {
    return pickKey(rec, std::greater<double>());
}

std::optional<std::string> Util::getMinorKey(
    const std::vector<std::pair<std::string, double>>& rec) {
    return pickKey(rec, std::less<double>());
}

ColorRecord Util::getRandomColor() {
    ColorRecord c;
    const std::string k1 = kChannels[randRangeInt(0, 2)];
    // This range lies wholly above the one for the other two channels, so k1 is the strongest by
    // value and can go into c1 without a comparison.
    c.channel(k1) = randRangeInt(170, 200);
    std::vector<std::string> others;
    for (const char* n : kChannels)
        if (n != k1) others.emplace_back(n);
    c.channel(others[0]) = randRangeInt(30, 122);
    c.channel(others[1]) = randRangeInt(30, 122);
    // The larger of the two is the middle channel; on a tie, the later one.
    const bool firstLarger = c.channel(others[0]) > c.channel(others[1]);
    c.c1 = k1;
    c.c2 = firstLarger ? others[0] : others[1];
    c.c3 = firstLarger ? others[1] : others[0];
    return c;
}

// Raises the strongest and middle channels by the same amount, keeping their distance, and moves
// the weakest by 20 to 70 percent of itself. From 100, 60, 20 a draw of 180 gives a middle of 140;
// a d of 10 then gives a weakest of 30, a d of 11 gives 9. With preview the result is a drift from
// the given colour to those values, otherwise the new colour itself.
ColorRecord Util::getRandomColorFamily(const ColorRecord& colour, bool preview, double speed) {
    std::string k1, k2, k3;
    prepare(colour, k1, k2, k3);
    const double given1 = colour.channel(k1), given2 = colour.channel(k2),
                 given3 = colour.channel(k3);
    const double n1 = randRangeInt(truncInt(given1), 255);
    const double n2 = given2 + (n1 - given1);
    // The parity of d also serves as the coin toss between up and down. Going up is ruled out when
    // it would pass the new middle channel, which keeps the ranking valid.
    const int d = truncInt(given3 * randRange(0.2, 0.7));
    double n3;
    if (given3 + d > n2)
        n3 = given3 - d;
    else
        n3 = d % 2 == 0 ? given3 + d : given3 - d;

    ColorRecord out;
    if (preview) {
        out = driftFrom(colour, k1, k2, k3);
        out.dest(k1) = n1;
        out.dest(k2) = n2;
        out.dest(k3) = n3;
        setSpeeds(out, colour, speed);
    } else {
        out.c1 = k1;
        out.c2 = k2;
        out.c3 = k3;
        out.channel(k1) = n1;
        out.channel(k2) = n2;
        out.channel(k3) = n3;
    }
    return out;
}

// Turns the ranking over: the strongest channel heads for a value between 30 and the weakest
// one's, and the parity of that value picks which other channel takes the lead. From 200, 100, 50
// a draw of 40 sends the weakest to 200 to 255 and the middle to 100 to 122; a draw of 41 swaps
// those two roles. The order stored in the result is still that of the starting colour.
ColorRecord Util::colorToRandom(const ColorRecord& colour, double speed) {
    std::string k1, k2, k3;
    prepare(colour, k1, k2, k3);
    ColorRecord out = driftFrom(colour, k1, k2, k3);
    const int d1 = randRangeInt(30, truncInt(colour.channel(k3)));
    out.dest(k1) = d1;
    if (d1 % 2 == 0) {
        out.dest(k3) = randRangeInt(truncInt(colour.channel(k1)), 255);
        out.dest(k2) = randRangeInt(truncInt(colour.channel(k2)), 122);
    } else {
        out.dest(k2) = randRangeInt(truncInt(colour.channel(k1)), 255);
        out.dest(k3) = randRangeInt(truncInt(colour.channel(k2)), 122);
    }
    setSpeeds(out, colour, speed);
    return out;
}

ColorRecord Util::colorToWhite(const ColorRecord& colour, double speed) {
    std::string k1, k2, k3;
    prepare(colour, k1, k2, k3);
    ColorRecord out = driftFrom(colour, k1, k2, k3);
    // The weakest channel has the longest way to 255, and its step is used for all three. From
    // 200, 100, 50 at speed 0.1 the pace is 20.5: the weakest arrives after ten steps, the
    // strongest within three.
    const double pace = (255 - colour.channel(k3)) * speed;
    for (const char* ch : kChannels) {
        out.dest(ch) = 255;
        out.speed(ch) = pace;
    }
    return out;
}

// The merge is shallow: a key present in both takes the value from other, nested objects included.
// A target that is not an object is replaced by an empty one first, even when other has nothing to
// add.
nlohmann::json& Util::mergeObject(nlohmann::json& target, const nlohmann::json& other) {
    if (!target.is_object()) target = nlohmann::json::object();
    if (other.is_object())
        for (auto it = other.begin(); it != other.end(); ++it)
            target[it.key()] = it.value();
    return target;
}

// Copying a json value copies its whole tree, so changes to the clone do not reach the record.
nlohmann::json Util::simpleClone(const nlohmann::json& record) {
    return record;
}

// The type check is needed because size() of a json string or number is 1, not 0.
std::size_t Util::countKeys(const nlohmann::json& record) {
    return record.is_object() || record.is_array() ? record.size() : 0;
}

bool Util::isFlippedHorizontally(const zr::DisplayObject& o) {
    // Guards the division below; an object scaled to zero width counts as not flipped.
    if (o.scaleX() == 0) return false;
    return o.matrix().a / o.scaleX() == -1;
}

// Builds a fresh instance from the class name and carries over only the matrix, colour transform
// and bitmap caching; everything else is as the library made it. Returns null for an object
// without a class name, before Env is installed, or when the library creates nothing.
std::shared_ptr<zr::DisplayObject> Util::duplicateDisplay(const zr::DisplayObject& o, bool add) {
    if (o.className().empty() || !Env::installed()) return nullptr;
    auto copy = Env::library().create(o.className());
    if (!copy) return nullptr;
    copy->setMatrix(o.matrix());
    copy->setColorTransform(o.colorTransform());
    copy->setCacheAsBitmap(o.cacheAsBitmap());
    if (add && o.parent()) o.parent()->addChild(copy);
    return copy;
}

// Null and objects that are not containers are ignored, since the cast gives null for both.
void Util::removeAllChildren(zr::DisplayObject* o) {
    auto* c = dynamic_cast<zr::Container*>(o);
    if (!c) return;
    while (c->numChildren() > 0)
        c->removeChildAt(0);
}

void Util::removeChild(zr::DisplayObject* o) {
    if (o) o->removeFromParent();
}

// Without an http port, or when getText returns false, only the log line is written; the callback
// is not called from here.
void Util::getContent(const std::string& url, std::function<void(std::string)> callback) {
    auto* http = Env::ports().http;
    if (!http || !http->getText(url, std::move(callback))) zr::Log::write("ERROR in url " + url);
}

int Util::getKeyForThisDay(int offset) {
    const double now = getCurrentTime();
    double ms = now;
    if (offset != 0) {
        // Calendar days in local time, so a day across a clock change stays one day.
        const std::time_t secs = static_cast<std::time_t>(std::floor(now / 1000));
        std::tm local{};
        localtime_r(&secs, &local);
        local.tm_mday += offset;
        // Lets mktime work out daylight saving for the new date instead of keeping today's. It
        // also normalises the day, so 31 January plus 1 becomes 1 February.
        local.tm_isdst = -1;
        const std::time_t moved = std::mktime(&local);
        // mktime works in whole seconds, so the milliseconds of the current time are added back.
        ms = static_cast<double>(moved) * 1000 + std::fmod(now, 1000.0);
    }
    return static_cast<int>(std::trunc(ms / 86400000.0));
}

std::string Util::trim(std::string_view s) {
    // White space as regular expressions know it: ASCII spaces and the Unicode space characters.
    auto spaceAt = [](std::string_view t, std::size_t i, bool fromEnd) -> std::size_t {
        static const std::string_view kSpaces[] = {" ",
                                                   "\t",
                                                   "\n",
                                                   "\v",
                                                   "\f",
                                                   "\r",
                                                   "\xC2\xA0",
                                                   "\xEF\xBB\xBF",
                                                   "\xE1\x9A\x80",
                                                   "\xE2\x80\x80",
                                                   "\xE2\x80\x81",
                                                   "\xE2\x80\x82",
                                                   "\xE2\x80\x83",
                                                   "\xE2\x80\x84",
                                                   "\xE2\x80\x85",
                                                   "\xE2\x80\x86",
                                                   "\xE2\x80\x87",
                                                   "\xE2\x80\x88",
                                                   "\xE2\x80\x89",
                                                   "\xE2\x80\x8A",
                                                   "\xE2\x80\xA8",
                                                   "\xE2\x80\xA9",
                                                   "\xE2\x80\xAF",
                                                   "\xE2\x81\x9F",
                                                   "\xE3\x80\x80"};
        // The entries are whole UTF-8 sequences and none begins or ends with another, so their
        // order does not affect the match. The returned size is in bytes, which removes a
        // multi-byte space in one piece.
        for (auto sp : kSpaces) {
            if (!fromEnd && t.substr(i).starts_with(sp)) return sp.size();
            if (fromEnd && t.substr(0, i).ends_with(sp)) return sp.size();
        }
        return 0;
    };
    std::size_t begin = 0, end = s.size();
    while (begin < end)
        if (std::size_t n = spaceAt(s.substr(0, end), begin, false))
            begin += n;
        else
            break;
    // Looks no further back than begin, so text made up only of spaces ends with both offsets
    // equal and gives an empty string.
    while (end > begin)
        if (std::size_t n = spaceAt(s.substr(begin), end - begin, true))
            end -= n;
        else
            break;
    return std::string(s.substr(begin, end - begin));
}

void Util::decodeBase64ToBitmap(const std::string& text,
                                std::function<void(std::shared_ptr<zr::Bitmap>)> callback) {
    auto bytes = Base64::decode(text);
    if (!Env::ports().pictures) return;
    // Pictures load asynchronously on a device; the answer comes after the caller has returned.
    delayedFunctionCall(0, [bytes = std::move(bytes), callback = std::move(callback)] {
        // Fetched again because the port may have changed between scheduling and firing. If it is
        // gone or the bytes do not decode, the callback is not called.
        auto* d = Env::ports().pictures;
        if (!d) return;
        auto pixels = d->decode(bytes);
        if (!pixels) return;
        callback(zr::Bitmap::create(std::move(pixels), true));
    });
}

void Util::preventOrientationChange() {
    if (!Env::installed()) return;
    Env::stage().setOrientation(Linker::start_orientation);
    Env::stage().setAutoOrients(false);
}

std::shared_ptr<KTimer> Util::delayedFunctionCall(double delayMs, std::function<void()> fn) {
    // A delay that is not finite counts as 0, and a fraction is dropped: 16.9 becomes 16.
    const double whole = std::isfinite(delayMs) ? std::trunc(delayMs) : 0;
    auto k = KTimer::create(zr::Timer::create(Env::scheduler(), whole, 1));
    Garbage::prepareListener(*k, zr::ev::kTimer, [fn = std::move(fn)](zr::Event&, KTimer& self) {
        try {
            // Released before fn runs, so the timer is let go even when fn throws. Only exceptions
            // derived from std::exception are logged here.
            Garbage::removeTimer(&self);
            fn();
        } catch (const std::exception& e) {
            zr::Log::write(std::string("Delayed function error: ") + e.what());
        }
    });
    // Started only after the listener is in place, so its single tick cannot be missed.
    k->start();
    return k;
}

}  // namespace zv
