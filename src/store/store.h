#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/global.h"

namespace zv {

// The diamond economy: the balance, which premium items are bought for good or rented for the
// day, the catalogue of premium items for sale, and the doors to the store dialogs.
//
// A premium item's frame label is price "$" code, optionally "#" and a colour ("25$gown7#ff00aa");
// its item key puts the item index and "|" in front ("4|25$gown7#ff00aa"). Ownership is kept in
// the settings groups "purchased" and "rented" (code → "1"); "rented" also keeps "track", the day
// it was last emptied.
class Store {
  public:
    // The answer of a dialog: "1" when it achieved its purpose, "0" otherwise.
    using Response = std::function<void(const std::string&)>;

    // ---- balance
    static std::int32_t getCoins();
    static void addCoins(std::int32_t n);
    static void subtractCoins(std::int32_t n);
    // Diamonds won at the final show for the summed score of n finished dolls.
    static std::int32_t calcWonCoins(double totalScore, std::int32_t n = 1);

    // ---- ownership
    static void buy(const std::string& code);
    // Runs the daily check first, so a rental made on a new day is not emptied by that day's
    // first check.
    static void rent(const std::string& code);
    // Empties the rentals of a past day. The store runs it when it opens; the item bar runs it
    // when it is built, so a rental lasts for the day it was made.
    static void checkRentList();
    // A key or prefix is premium when it carries a valid price and code; a label with "$" that
    // is not valid (price not a whole number from 0, code empty or "track") is an ordinary item
    // and is logged once.
    static bool isPremium(std::string_view keyOrPrefix);
    static bool isPurchased(const std::string& code);
    static bool isRented(const std::string& code);
    // False for a premium key whose code is not recorded; true for every other key.
    static bool isPurchasedByKey(std::string_view key);
    static bool isRentedByKey(std::string_view key);
    // The text after the first "$", up to the next "$" or "#" or the end.
    static std::string parseCode(std::string_view keyOrPrefix);
    // The whole number the text before the first "$" begins with (white space skipped); 0 when
    // it begins with none.
    static std::int32_t parsePrice(std::string_view prefix);

    // ---- catalogue
    // The rental check, then the catalogue, built once per process from the dolls' premium
    // lists: ascending doll index, categories in the doll catalogue's order, items in the art's
    // label order. An item code two dolls share is one entry, drawn and priced by the first.
    static void initStore();
    static const StoreEntry* findEntry(const std::string& category, const std::string& code);

    // ---- the dialogs
    // Opens the store on a locked item; answers "1" once that item is bought or rented.
    static void buyThis(const std::string& category, const std::string& code, Response callback);
    static void showStoreDialog(Response callback = {},
                                const std::optional<std::string>& category = std::nullopt,
                                const std::optional<std::string>& code = std::nullopt);
    static void showStoreGetMoreDialog(Response callback = {});

    // Forgets the cached balance and the labels already reported (a new process, tests).
    static void reset();

  private:
    static inline std::int32_t _coins = -1;
};

}  // namespace zv
