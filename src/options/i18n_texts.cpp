/*
 * Supplies the game's words, looked up by a language code and a text key. The words are written as
 * constexpr tables of string views, and two static_asserts prove the shape of those tables while
 * compiling. The first call that needs std::string copies builds one Table, which holds the codes,
 * the keys and one flat list of texts. A lookup turns the code and the key into two positions and
 * joins them into one index, so the checks, the copying and the lookup all depend on the same
 * order of kLanguages and kKeys.
 */
#include "options/i18n_texts.h"

#include <array>
#include <cstddef>

namespace zv {
namespace {

// Every language carries every one of these keys, listed below in this same order.
constexpr std::array<std::string_view, 23> kKeys = {
    "_buy",
    "_rent",
    "_watch_a_video",
    "_use_your_diamonds",
    "_get_more_diamonds",
    "_settings",
    "_change_language",
    "_set_volume",
    "_privacy_policy",
    "_more_games",
    "_also_play_these",
    "_like_this_game",
    "_please_rate_us",
    "_never",
    "_not_now",
    "_my_looks",
    "_no_looks",
    "_gallery_full",
    "_replace_oldest",
    "_replace",
    "_cancel",
    "_look_kept",
    "_left_off",
};
// The count follows the size of kKeys, and the length of each language's text array and the row
// width in the flat list follow the count. A new key therefore needs three edits: the size of
// kKeys, the key itself, and a text at the same place in each language. Raising the size alone
// leaves an empty last key with empty texts, which the check below rejects, so a half-done change
// does not build.
constexpr std::size_t kKeyCount = kKeys.size();

// One text together with the key it belongs to. The key is repeated in each language so that the
// compile-time check can compare it with kKeys; the Table copies only the text, because by then
// the position alone says which key it is.
struct Entry {
    // Must equal the entry of kKeys at the same position, including the leading underscore, which
    // is part of the key.
    std::string_view key;
    // Must not be empty. The view points at a string literal, which lives as long as the program,
    // so nothing here owns memory. A mark such as {n} is plain text to this code and reaches the
    // caller unchanged, so a translation has to carry it too: neither static_assert looks for it.
    std::string_view text;
};

// One row of the translation table. The place of a row in kLanguages is the language's index
// everywhere below, and it also sets the order in which I18n::switchLocale steps through the
// languages: "cs" comes first, "da" follows it, and after "tr" the walk returns to "cs". Moving a
// row is harmless to the lookup but changes that walk.
struct Language {
    // Matched exactly, with upper and lower case kept apart. The codes here have two letters, and
    // I18n::reset relies on that: it cuts a device language such as "en-US" down to "en" before
    // asking for it. A longer code could not be reached that way, and I18n::usesDeviceFonts would
    // answer false for it.
    std::string_view code;
    // The array has a fixed length, so one text too many does not compile. One too few does
    // compile as an array, with an empty Entry filling the end, and it is the check on key order
    // that then stops the build.
    std::array<Entry, kKeyCount> texts;
};

// Register and casing follow the English: "Buy", "Rent", "Never" and "Not now" are buttons;
// "watch a video" and "use your diamonds" are small lower-case captions under buttons; the rating
// question and its request are friendly sentences. Where a language has a familiar and a polite
// "you", the familiar one is used, as games for this audience do (Japanese and Korean keep the
// usual polite app register). Portuguese avoids forms that read as only Brazilian or only
// European; Chinese is Simplified.
constexpr std::array<Language, 20> kLanguages = {{
    {"cs",
     {{
         {"_buy", "Koupit"},
         {"_rent", "Půjčit si"},
         {"_watch_a_video", "zhlédnout video"},
         {"_use_your_diamonds", "použít své diamanty"},
         {"_get_more_diamonds", "Získat další diamanty"},
         {"_settings", "Nastavení"},
         {"_change_language", "Změnit jazyk"},
         {"_set_volume", "Nastavit hlasitost"},
         {"_privacy_policy", "Zásady ochrany soukromí"},
         {"_more_games", "Další hry"},
         {"_also_play_these", "Zahraj si také tyto další hry"},
         {"_like_this_game", "Líbí se ti tato hra?"},
         {"_please_rate_us", "Najdi si prosím chvilku, ohodnoť nás a napiš nám svůj komentář."},
         {"_never", "Nikdy"},
         {"_not_now", "Teď ne"},
         {"_my_looks", "Moje outfity"},
         {"_no_looks", "Zatím žádné uložené outfity. Ulož si jeden na přehlídce!"},
         {"_gallery_full", "Galerie je plná"},
         {"_replace_oldest", "Nahradit nejstarší outfit tímto?"},
         {"_replace", "Nahradit"},
         {"_cancel", "Zrušit"},
         {"_look_kept", "Outfit uložen"},
         {"_left_off", "Vynecháno, už není tvoje: {n}"},
     }}},
    {"da",
     {{
         {"_buy", "Køb"},
         {"_rent", "Lej"},
         {"_watch_a_video", "se en video"},
         {"_use_your_diamonds", "brug dine diamanter"},
         {"_get_more_diamonds", "Få flere diamanter"},
         {"_settings", "Indstillinger"},
         {"_change_language", "Skift sprog"},
         {"_set_volume", "Juster lydstyrken"},
         {"_privacy_policy", "Privatlivspolitik"},
         {"_more_games", "Flere spil"},
         {"_also_play_these", "Prøv også disse andre spil"},
         {"_like_this_game", "Kan du lide dette spil?"},
         {"_please_rate_us",
          "Brug venligst et øjeblik på at bedømme os og give os dine kommentarer."},
         {"_never", "Aldrig"},
         {"_not_now", "Ikke nu"},
         {"_my_looks", "Mine looks"},
         {"_no_looks", "Ingen gemte looks endnu. Gem et ved showet!"},
         {"_gallery_full", "Galleriet er fuldt"},
         {"_replace_oldest", "Erstat det ældste look med dette?"},
         {"_replace", "Erstat"},
         {"_cancel", "Annuller"},
         {"_look_kept", "Look gemt"},
         {"_left_off", "Udeladt, ikke længere dit: {n}"},
     }}},
    {"nl",
     {{
         {"_buy", "Kopen"},
         {"_rent", "Huren"},
         {"_watch_a_video", "bekijk een video"},
         {"_use_your_diamonds", "gebruik je diamanten"},
         {"_get_more_diamonds", "Verdien meer diamanten"},
         {"_settings", "Instellingen"},
         {"_change_language", "Taal wijzigen"},
         {"_set_volume", "Volume instellen"},
         {"_privacy_policy", "Privacybeleid"},
         {"_more_games", "Meer spellen"},
         {"_also_play_these", "Speel ook deze andere spellen"},
         {"_like_this_game", "Vind je dit spel leuk?"},
         {"_please_rate_us", "Neem even de tijd om ons te beoordelen en laat je reactie achter."},
         {"_never", "Nooit"},
         {"_not_now", "Niet nu"},
         {"_my_looks", "Mijn looks"},
         {"_no_looks", "Nog geen looks bewaard. Bewaar er een bij de show!"},
         {"_gallery_full", "De galerij is vol"},
         {"_replace_oldest", "De oudste look vervangen door deze?"},
         {"_replace", "Vervangen"},
         {"_cancel", "Annuleren"},
         {"_look_kept", "Look bewaard"},
         {"_left_off", "Weggelaten, niet meer van jou: {n}"},
     }}},
    {"en",
     {{
         {"_buy", "Buy"},
         {"_rent", "Rent"},
         {"_watch_a_video", "watch a video"},
         {"_use_your_diamonds", "use your diamonds"},
         {"_get_more_diamonds", "Get more diamonds"},
         {"_settings", "Settings"},
         {"_change_language", "Change language"},
         {"_set_volume", "Set volume"},
         {"_privacy_policy", "Privacy policy"},
         {"_more_games", "More games"},
         {"_also_play_these", "Also play these other games"},
         {"_like_this_game", "Do you like this game?"},
         {"_please_rate_us", "Please take a moment to rate us and leave us your comments."},
         {"_never", "Never"},
         {"_not_now", "Not now"},
         {"_my_looks", "My looks"},
         {"_no_looks", "No looks kept yet. Keep one on the show!"},
         {"_gallery_full", "The gallery is full"},
         {"_replace_oldest", "Replace the oldest look with this one?"},
         {"_replace", "Replace"},
         {"_cancel", "Cancel"},
         {"_look_kept", "Look kept"},
         {"_left_off", "Left off, no longer yours: {n}"},
     }}},
    {"fi",
     {{
         {"_buy", "Osta"},
         {"_rent", "Vuokraa"},
         {"_watch_a_video", "katso video"},
         {"_use_your_diamonds", "käytä timanttejasi"},
         {"_get_more_diamonds", "Hanki lisää timantteja"},
         {"_settings", "Asetukset"},
         {"_change_language", "Vaihda kieli"},
         {"_set_volume", "Säädä äänenvoimakkuutta"},
         {"_privacy_policy", "Tietosuojakäytäntö"},
         {"_more_games", "Lisää pelejä"},
         {"_also_play_these", "Pelaa myös näitä muita pelejä"},
         {"_like_this_game", "Pidätkö tästä pelistä?"},
         {"_please_rate_us", "Arvioi meidät ja jätä meille kommenttisi – se vie vain hetken."},
         {"_never", "Ei koskaan"},
         {"_not_now", "Ei nyt"},
         {"_my_looks", "Omat tyylini"},
         {"_no_looks", "Ei vielä tallennettuja tyylejä. Tallenna yksi näytöksessä!"},
         {"_gallery_full", "Galleria on täynnä"},
         {"_replace_oldest", "Korvataanko vanhin tyyli tällä?"},
         {"_replace", "Korvaa"},
         {"_cancel", "Peruuta"},
         {"_look_kept", "Tyyli tallennettu"},
         {"_left_off", "Jätetty pois, ei enää sinun: {n}"},
     }}},
    // French sets a no-break space before "?" so the mark never wraps onto a line of its own.
    {"fr",
     {{
         {"_buy", "Acheter"},
         {"_rent", "Louer"},
         {"_watch_a_video", "regarder une vidéo"},
         {"_use_your_diamonds", "utiliser tes diamants"},
         {"_get_more_diamonds", "Obtenir plus de diamants"},
         {"_settings", "Paramètres"},
         {"_change_language", "Changer de langue"},
         {"_set_volume", "Régler le volume"},
         {"_privacy_policy", "Politique de confidentialité"},
         {"_more_games", "Plus de jeux"},
         {"_also_play_these", "Joue aussi à ces autres jeux"},
         {"_like_this_game", "Tu aimes ce jeu\u00a0?"},
         {"_please_rate_us", "Prends un moment pour nous noter et nous laisser tes commentaires."},
         {"_never", "Jamais"},
         {"_not_now", "Pas maintenant"},
         {"_my_looks", "Mes looks"},
         {"_no_looks", "Aucun look gardé pour l’instant. Garde-en un au défilé\u00a0!"},
         {"_gallery_full", "La galerie est pleine"},
         {"_replace_oldest", "Remplacer le look le plus ancien par celui-ci\u00a0?"},
         {"_replace", "Remplacer"},
         {"_cancel", "Annuler"},
         {"_look_kept", "Look gardé"},
         {"_left_off", "Retirés, plus à toi\u00a0: {n}"},
     }}},
    // German nouns are capitalised, so the two captions start with a lower-case word instead.
    {"de",
     {{
         {"_buy", "Kaufen"},
         {"_rent", "Mieten"},
         {"_watch_a_video", "ein Video ansehen"},
         {"_use_your_diamonds", "deine Diamanten einsetzen"},
         {"_get_more_diamonds", "Mehr Diamanten holen"},
         {"_settings", "Einstellungen"},
         {"_change_language", "Sprache ändern"},
         {"_set_volume", "Lautstärke einstellen"},
         {"_privacy_policy", "Datenschutzerklärung"},
         {"_more_games", "Weitere Spiele"},
         {"_also_play_these", "Probier auch diese anderen Spiele aus"},
         {"_like_this_game", "Gefällt dir dieses Spiel?"},
         {"_please_rate_us",
          "Nimm dir bitte einen Moment Zeit, um uns zu bewerten und uns deine Meinung zu "
          "schreiben."},
         {"_never", "Nie"},
         {"_not_now", "Jetzt nicht"},
         {"_my_looks", "Meine Looks"},
         {"_no_looks", "Noch keine Looks gespeichert. Speichere einen bei der Show!"},
         {"_gallery_full", "Die Galerie ist voll"},
         {"_replace_oldest", "Den ältesten Look durch diesen ersetzen?"},
         {"_replace", "Ersetzen"},
         {"_cancel", "Abbrechen"},
         {"_look_kept", "Look gespeichert"},
         {"_left_off", "Weggelassen, nicht mehr deins: {n}"},
     }}},
    {"hu",
     {{
         {"_buy", "Vásárlás"},
         {"_rent", "Bérlés"},
         {"_watch_a_video", "nézz meg egy videót"},
         {"_use_your_diamonds", "használd a gyémántjaidat"},
         {"_get_more_diamonds", "Szerezz több gyémántot"},
         {"_settings", "Beállítások"},
         {"_change_language", "Nyelv módosítása"},
         {"_set_volume", "Hangerő beállítása"},
         {"_privacy_policy", "Adatvédelmi irányelvek"},
         {"_more_games", "További játékok"},
         {"_also_play_these", "Játssz ezekkel a további játékokkal is"},
         {"_like_this_game", "Tetszik ez a játék?"},
         {"_please_rate_us",
          "Kérjük, szánj egy percet arra, hogy értékelj minket, és írd meg nekünk a "
          "véleményedet."},
         {"_never", "Soha"},
         {"_not_now", "Most nem"},
         {"_my_looks", "Saját szetteim"},
         {"_no_looks", "Még nincs elmentett szetted. Ments el egyet a bemutatón!"},
         {"_gallery_full", "A galéria megtelt"},
         {"_replace_oldest", "Lecseréled a legrégebbi szettet erre?"},
         {"_replace", "Csere"},
         {"_cancel", "Mégse"},
         {"_look_kept", "Szett elmentve"},
         {"_left_off", "Kimaradt, már nem a tiéd: {n}"},
     }}},
    {"it",
     {{
         {"_buy", "Acquista"},
         {"_rent", "Noleggia"},
         {"_watch_a_video", "guarda un video"},
         {"_use_your_diamonds", "usa i tuoi diamanti"},
         {"_get_more_diamonds", "Ottieni altri diamanti"},
         {"_settings", "Impostazioni"},
         {"_change_language", "Cambia lingua"},
         {"_set_volume", "Regola il volume"},
         {"_privacy_policy", "Informativa sulla privacy"},
         {"_more_games", "Altri giochi"},
         {"_also_play_these", "Prova anche questi altri giochi"},
         {"_like_this_game", "Ti piace questo gioco?"},
         {"_please_rate_us", "Dedicaci un momento per valutarci e lasciarci i tuoi commenti."},
         {"_never", "Mai"},
         {"_not_now", "Non ora"},
         {"_my_looks", "I miei look"},
         {"_no_looks", "Ancora nessun look salvato. Salvane uno alla sfilata!"},
         {"_gallery_full", "La galleria è piena"},
         {"_replace_oldest", "Sostituire il look più vecchio con questo?"},
         {"_replace", "Sostituisci"},
         {"_cancel", "Annulla"},
         {"_look_kept", "Look salvato"},
         {"_left_off", "Tolti, non più tuoi: {n}"},
     }}},
    // The rating prompt's "Never" reads as "don't show again", as Japanese apps put it.
    {"ja",
     {{
         {"_buy", "購入"},
         {"_rent", "レンタル"},
         {"_watch_a_video", "動画を見る"},
         {"_use_your_diamonds", "ダイヤを使う"},
         {"_get_more_diamonds", "ダイヤをもっと手に入れる"},
         {"_settings", "設定"},
         {"_change_language", "言語を変更"},
         {"_set_volume", "音量を調整"},
         {"_privacy_policy", "プライバシーポリシー"},
         {"_more_games", "その他のゲーム"},
         {"_also_play_these", "こちらのゲームもぜひ遊んでみてください"},
         {"_like_this_game", "このゲームは気に入りましたか？"},
         {"_please_rate_us", "少しだけお時間をいただき、評価とコメントをお願いします。"},
         {"_never", "今後表示しない"},
         {"_not_now", "あとで"},
         {"_my_looks", "マイコーデ"},
         {"_no_looks", "保存したコーデはまだありません。ショーで保存しましょう！"},
         {"_gallery_full", "ギャラリーがいっぱいです"},
         {"_replace_oldest", "いちばん古いコーデをこれと入れ替えますか？"},
         {"_replace", "入れ替える"},
         {"_cancel", "キャンセル"},
         {"_look_kept", "コーデを保存しました"},
         {"_left_off", "持っていないアイテムを外しました：{n}"},
     }}},
    {"ko",
     {{
         {"_buy", "구매"},
         {"_rent", "대여"},
         {"_watch_a_video", "동영상 보기"},
         {"_use_your_diamonds", "다이아몬드 사용"},
         {"_get_more_diamonds", "다이아몬드 더 받기"},
         {"_settings", "설정"},
         {"_change_language", "언어 변경"},
         {"_set_volume", "볼륨 조절"},
         {"_privacy_policy", "개인정보 처리방침"},
         {"_more_games", "더 많은 게임"},
         {"_also_play_these", "다른 게임도 즐겨 보세요"},
         {"_like_this_game", "이 게임이 마음에 드시나요?"},
         {"_please_rate_us", "잠시 시간을 내어 평가해 주시고 의견을 남겨 주세요."},
         {"_never", "다시 보지 않기"},
         {"_not_now", "나중에"},
         {"_my_looks", "내 코디"},
         {"_no_looks", "아직 저장한 코디가 없어요. 쇼에서 저장해 보세요!"},
         {"_gallery_full", "갤러리가 가득 찼어요"},
         {"_replace_oldest", "가장 오래된 코디를 이것으로 바꿀까요?"},
         {"_replace", "바꾸기"},
         {"_cancel", "취소"},
         {"_look_kept", "코디를 저장했어요"},
         {"_left_off", "더 이상 없는 아이템을 뺐어요: {n}"},
     }}},
    {"nb",
     {{
         {"_buy", "Kjøp"},
         {"_rent", "Lei"},
         {"_watch_a_video", "se en video"},
         {"_use_your_diamonds", "bruk diamantene dine"},
         {"_get_more_diamonds", "Få flere diamanter"},
         {"_settings", "Innstillinger"},
         {"_change_language", "Endre språk"},
         {"_set_volume", "Juster volumet"},
         {"_privacy_policy", "Personvernerklæring"},
         {"_more_games", "Flere spill"},
         {"_also_play_these", "Prøv også disse andre spillene"},
         {"_like_this_game", "Liker du dette spillet?"},
         {"_please_rate_us",
          "Ta deg gjerne et øyeblikk til å gi oss en vurdering og en kommentar."},
         {"_never", "Aldri"},
         {"_not_now", "Ikke nå"},
         {"_my_looks", "Mine antrekk"},
         {"_no_looks", "Ingen antrekk lagret ennå. Lagre et på showet!"},
         {"_gallery_full", "Galleriet er fullt"},
         {"_replace_oldest", "Bytte ut det eldste antrekket med dette?"},
         {"_replace", "Bytt ut"},
         {"_cancel", "Avbryt"},
         {"_look_kept", "Antrekk lagret"},
         {"_left_off", "Utelatt, ikke lenger ditt: {n}"},
     }}},
    // Malay apps say "don't ask again" for a prompt's "Never".
    {"ms",
     {{
         {"_buy", "Beli"},
         {"_rent", "Sewa"},
         {"_watch_a_video", "tonton video"},
         {"_use_your_diamonds", "gunakan berlian anda"},
         {"_get_more_diamonds", "Dapatkan lebih banyak berlian"},
         {"_settings", "Tetapan"},
         {"_change_language", "Tukar bahasa"},
         {"_set_volume", "Laraskan kelantangan"},
         {"_privacy_policy", "Dasar privasi"},
         {"_more_games", "Permainan lain"},
         {"_also_play_these", "Cuba juga permainan lain ini"},
         {"_like_this_game", "Adakah anda suka permainan ini?"},
         {"_please_rate_us",
          "Sila luangkan sedikit masa untuk menilai kami dan tinggalkan ulasan anda."},
         {"_never", "Jangan tanya lagi"},
         {"_not_now", "Bukan sekarang"},
         {"_my_looks", "Gaya saya"},
         {"_no_looks", "Belum ada gaya disimpan. Simpan satu di pertunjukan!"},
         {"_gallery_full", "Galeri sudah penuh"},
         {"_replace_oldest", "Gantikan gaya paling lama dengan yang ini?"},
         {"_replace", "Gantikan"},
         {"_cancel", "Batal"},
         {"_look_kept", "Gaya disimpan"},
         {"_left_off", "Ditinggalkan, bukan milikmu lagi: {n}"},
     }}},
    {"pl",
     {{
         {"_buy", "Kup"},
         {"_rent", "Wypożycz"},
         {"_watch_a_video", "obejrzyj film"},
         {"_use_your_diamonds", "użyj swoich diamentów"},
         {"_get_more_diamonds", "Zdobądź więcej diamentów"},
         {"_settings", "Ustawienia"},
         {"_change_language", "Zmień język"},
         {"_set_volume", "Ustaw głośność"},
         {"_privacy_policy", "Polityka prywatności"},
         {"_more_games", "Więcej gier"},
         {"_also_play_these", "Zagraj też w te inne gry"},
         {"_like_this_game", "Podoba ci się ta gra?"},
         {"_please_rate_us", "Poświęć chwilę, aby nas ocenić i zostawić swój komentarz."},
         {"_never", "Nigdy"},
         {"_not_now", "Nie teraz"},
         {"_my_looks", "Moje stylizacje"},
         {"_no_looks", "Nie masz jeszcze zapisanych stylizacji. Zapisz jedną na pokazie!"},
         {"_gallery_full", "Galeria jest pełna"},
         {"_replace_oldest", "Zastąpić najstarszą stylizację tą?"},
         {"_replace", "Zastąp"},
         {"_cancel", "Anuluj"},
         {"_look_kept", "Stylizacja zapisana"},
         {"_left_off", "Pominięte, już nie twoje: {n}"},
     }}},
    // Worded to read naturally in Brazil and in Portugal alike: "ver" rather than "assistir" or
    // "visualizar", "Opções" rather than "Configurações" or "Definições", "você" forms without
    // the pronoun.
    {"pt",
     {{
         {"_buy", "Comprar"},
         {"_rent", "Alugar"},
         {"_watch_a_video", "ver um vídeo"},
         {"_use_your_diamonds", "usar os seus diamantes"},
         {"_get_more_diamonds", "Obter mais diamantes"},
         {"_settings", "Opções"},
         {"_change_language", "Alterar idioma"},
         {"_set_volume", "Ajustar o volume"},
         {"_privacy_policy", "Política de privacidade"},
         {"_more_games", "Mais jogos"},
         {"_also_play_these", "Experimente também estes outros jogos"},
         {"_like_this_game", "Gosta deste jogo?"},
         {"_please_rate_us",
          "Por favor, reserve um momento para nos avaliar e deixar os seus comentários."},
         {"_never", "Nunca"},
         {"_not_now", "Agora não"},
         {"_my_looks", "Galeria de visuais"},
         {"_no_looks", "Ainda não há visuais guardados. É só guardar um no desfile!"},
         {"_gallery_full", "A galeria está cheia"},
         {"_replace_oldest", "Substituir o visual mais antigo por este?"},
         {"_replace", "Substituir"},
         {"_cancel", "Cancelar"},
         {"_look_kept", "Visual guardado"},
         {"_left_off", "Itens indisponíveis retirados: {n}"},
     }}},
    {"ru",
     {{
         {"_buy", "Купить"},
         {"_rent", "Арендовать"},
         {"_watch_a_video", "посмотреть видео"},
         {"_use_your_diamonds", "потратить свои бриллианты"},
         {"_get_more_diamonds", "Получить больше бриллиантов"},
         {"_settings", "Настройки"},
         {"_change_language", "Сменить язык"},
         {"_set_volume", "Настроить громкость"},
         {"_privacy_policy", "Политика конфиденциальности"},
         {"_more_games", "Другие игры"},
         {"_also_play_these", "Попробуй также эти игры"},
         {"_like_this_game", "Тебе нравится эта игра?"},
         {"_please_rate_us", "Пожалуйста, найди минутку, чтобы оценить нас и оставить свой отзыв."},
         {"_never", "Никогда"},
         {"_not_now", "Не сейчас"},
         {"_my_looks", "Мои образы"},
         {"_no_looks", "Сохранённых образов пока нет. Сохрани образ на показе!"},
         {"_gallery_full", "Галерея заполнена"},
         {"_replace_oldest", "Заменить самый старый образ этим?"},
         {"_replace", "Заменить"},
         {"_cancel", "Отмена"},
         {"_look_kept", "Образ сохранён"},
         {"_left_off", "Убрано, уже не твоё: {n}"},
     }}},
    {"zh",
     {{
         {"_buy", "购买"},
         {"_rent", "租用"},
         {"_watch_a_video", "观看视频"},
         {"_use_your_diamonds", "使用钻石"},
         {"_get_more_diamonds", "获取更多钻石"},
         {"_settings", "设置"},
         {"_change_language", "更改语言"},
         {"_set_volume", "调节音量"},
         {"_privacy_policy", "隐私政策"},
         {"_more_games", "更多游戏"},
         {"_also_play_these", "也来玩玩这些游戏吧"},
         {"_like_this_game", "你喜欢这款游戏吗？"},
         {"_please_rate_us", "请花一点时间为我们评分，并留下你的评论。"},
         {"_never", "不再提醒"},
         {"_not_now", "以后再说"},
         {"_my_looks", "我的造型"},
         {"_no_looks", "还没有保存的造型。在秀场上保存一个吧！"},
         {"_gallery_full", "图库已满"},
         {"_replace_oldest", "用这个造型替换最早的造型吗？"},
         {"_replace", "替换"},
         {"_cancel", "取消"},
         {"_look_kept", "造型已保存"},
         {"_left_off", "已去掉不再拥有的物品：{n}"},
     }}},
    {"es",
     {{
         {"_buy", "Comprar"},
         {"_rent", "Alquilar"},
         {"_watch_a_video", "ver un vídeo"},
         {"_use_your_diamonds", "usar tus diamantes"},
         {"_get_more_diamonds", "Consigue más diamantes"},
         {"_settings", "Ajustes"},
         {"_change_language", "Cambiar idioma"},
         {"_set_volume", "Ajustar volumen"},
         {"_privacy_policy", "Política de privacidad"},
         {"_more_games", "Más juegos"},
         {"_also_play_these", "Prueba también estos otros juegos"},
         {"_like_this_game", "¿Te gusta este juego?"},
         {"_please_rate_us", "Tómate un momento para valorarnos y dejarnos tus comentarios."},
         {"_never", "Nunca"},
         {"_not_now", "Ahora no"},
         {"_my_looks", "Mis looks"},
         {"_no_looks", "Aún no has guardado ningún look. ¡Guarda uno en el desfile!"},
         {"_gallery_full", "La galería está llena"},
         {"_replace_oldest", "¿Cambiar el look más antiguo por este?"},
         {"_replace", "Cambiar"},
         {"_cancel", "Cancelar"},
         {"_look_kept", "Look guardado"},
         {"_left_off", "Quitados, ya no son tuyos: {n}"},
     }}},
    {"sv",
     {{
         {"_buy", "Köp"},
         {"_rent", "Hyr"},
         {"_watch_a_video", "titta på en video"},
         {"_use_your_diamonds", "använd dina diamanter"},
         {"_get_more_diamonds", "Få fler diamanter"},
         {"_settings", "Inställningar"},
         {"_change_language", "Byt språk"},
         {"_set_volume", "Ställ in volymen"},
         {"_privacy_policy", "Integritetspolicy"},
         {"_more_games", "Fler spel"},
         {"_also_play_these", "Testa även de här andra spelen"},
         {"_like_this_game", "Gillar du det här spelet?"},
         {"_please_rate_us", "Ta gärna en stund att betygsätta oss och lämna en kommentar."},
         {"_never", "Aldrig"},
         {"_not_now", "Inte nu"},
         {"_my_looks", "Mina looks"},
         {"_no_looks", "Inga sparade looks än. Spara en på visningen!"},
         {"_gallery_full", "Galleriet är fullt"},
         {"_replace_oldest", "Byta ut den äldsta looken mot den här?"},
         {"_replace", "Byt ut"},
         {"_cancel", "Avbryt"},
         {"_look_kept", "Look sparad"},
         {"_left_off", "Utelämnat, inte längre ditt: {n}"},
     }}},
    {"tr",
     {{
         {"_buy", "Satın al"},
         {"_rent", "Kirala"},
         {"_watch_a_video", "video izle"},
         {"_use_your_diamonds", "elmaslarını kullan"},
         {"_get_more_diamonds", "Daha fazla elmas kazan"},
         {"_settings", "Ayarlar"},
         {"_change_language", "Dili değiştir"},
         {"_set_volume", "Ses düzeyini ayarla"},
         {"_privacy_policy", "Gizlilik politikası"},
         {"_more_games", "Daha fazla oyun"},
         {"_also_play_these", "Bu oyunları da dene"},
         {"_like_this_game", "Bu oyunu beğendin mi?"},
         {"_please_rate_us",
          "Lütfen biraz zaman ayırıp bizi değerlendir ve yorumlarını bizimle paylaş."},
         {"_never", "Asla"},
         {"_not_now", "Şimdi değil"},
         {"_my_looks", "Tarzlarım"},
         {"_no_looks", "Henüz kayıtlı tarz yok. Gösteride bir tane kaydet!"},
         {"_gallery_full", "Galeri dolu"},
         {"_replace_oldest", "En eski tarzı bununla değiştirmek ister misin?"},
         {"_replace", "Değiştir"},
         {"_cancel", "İptal"},
         {"_look_kept", "Tarz kaydedildi"},
         {"_left_off", "Çıkarıldı, artık senin değil: {n}"},
     }}},
}};

// The lookup relies on position: entry i of every language is key i. Checked while compiling, so
// a language with a key left out, doubled or moved cannot be built.
constexpr bool everyLanguageFollowsKeyOrder() {
    // Runs over the whole table, 20 languages of 23 entries, so 460 entries are compared when
    // nothing is wrong. This happens in the compiler and costs nothing when the game runs. If
    // kLanguages is given a larger size than it has rows, the spare rows have empty keys and fail
    // here as well.
    for (const Language& language : kLanguages) {
        // The index i walks the language's entries and kKeys side by side. Comparing by position,
        // not searching for each key, is what catches a swap: with "_rent" placed before "_buy",
        // position 0 already differs, although both keys are present.
        for (std::size_t i = 0; i < kKeyCount; ++i) {
            // The key test comes first and covers missing, doubled and moved keys. The second test
            // covers a key whose text was left blank. I18n::getText treats an empty text like a
            // missing one and returns its default, so a blank would otherwise show up only on
            // screen.
            if (language.texts[i].key != kKeys[i] || language.texts[i].text.empty()) return false;
        }
    }
    // Reached only after each entry has passed, so from here on the lookup may use a key's
    // position in kKeys as its position in any language.
    return true;
}
// This assertion is what allows Table to drop the keys of the entries and i18nText to calculate an
// index without comparing keys again. If it were removed, a misplaced entry would build and
// quietly show the wrong words, such as the text for "Rent" on a "Buy" button.
static_assert(everyLanguageFollowsKeyOrder(),
              "each language must list every text key, non-empty, in the order of kKeys");

// Compares each pair of codes once. A repeated code would compile as a table, but i18nLocaleIndex
// stops at the first match, so the second row could never be looked up. It would also trap
// I18n::switchLocale: stepping onto the second row stores its code, the next step finds the first
// row again, and the languages after the second row are never reached.
constexpr bool codesAreDistinct() {
    for (std::size_t a = 0; a < kLanguages.size(); ++a) {
        // Starting at a + 1 avoids comparing a row with itself, which would always match, and
        // avoids testing a pair twice. For 20 languages that makes 20 * 19 / 2 = 190 comparisons.
        // When a is the last row, b starts at the size and the inner loop does not run.
        for (std::size_t b = a + 1; b < kLanguages.size(); ++b) {
            if (kLanguages[a].code == kLanguages[b].code) return false;
        }
    }
    // No pair matched, so a code leads to exactly one row and a row's index can be turned into its
    // code and back.
    return true;
}
// Kept apart from the check on key order so that the build message tells which rule was broken. A
// language copied as the start of a new one and left with its old code passes the first check and
// is stopped here.
static_assert(codesAreDistinct(), "a language code appears twice");

// The texts as std::string, built once, so callers get stable pointers to strings.
struct Table {
    // Has the same order as kLanguages, so an index from i18nLocaleIndex can be used directly on
    // this list. I18n::switchLocale does just that when it takes the code at i + 1.
    std::vector<std::string> locales;
    // Has the same order as kKeys, which makes an element's position here the key part of an index
    // into texts.
    std::vector<std::string> keys;
    // Holds 20 * 23 = 460 strings. Language 0 takes positions 0 to 22, language 1 takes 23 to 45,
    // and the last text of the last language is at 19 * 23 + 22 = 459. The list must not grow or
    // be rearranged once built, because i18nText hands out pointers to its elements.
    std::vector<std::string> texts;  // language-major: texts[language * kKeyCount + key]

    // Fills the three lists in a single pass over the constexpr tables. It needs no checks of its
    // own: the static_asserts have already shown that each language has its full set of texts in
    // key order, so appending them one after another gives the layout that i18nText expects.
    Table() {
        locales.reserve(kLanguages.size());
        keys.assign(kKeys.begin(), kKeys.end());
        // The final size is known beforehand, so the room for all texts is taken at once and no
        // string is moved while the list fills. The pointers handed out later do not depend on
        // this call, since they are taken only after the constructor has finished.
        texts.reserve(kLanguages.size() * kKeyCount);
        // The outer loop goes by language and the inner one by key. This nesting is what makes the
        // list language-major; turning it round would need the index in i18nText to become key *
        // language count + language.
        for (const Language& language : kLanguages) {
            locales.emplace_back(language.code);
            // Appends exactly kKeyCount texts for each language, so the next language starts at a
            // multiple of kKeyCount. Skipping an entry here, even an unwanted one, would shift
            // every later text by one place.
            for (const Entry& entry : language.texts)
                texts.emplace_back(entry.text);
        }
    }
};

// The single access point to the copied strings. i18nLocaleIndex and keyIndex do without it and
// search the constexpr tables, so a lookup that fails does not build the Table.
const Table& table() {
    // Built on the first call and kept until the program's static objects are destroyed. The
    // language guarantees that this happens once even if several threads arrive together. As the
    // object is const, its strings keep their addresses from then on, and references and pointers
    // into it stay valid between calls.
    static const Table instance;
    return instance;
}

// Gives the position of a key in kKeys, or -1 when there is no such key. The match is exact:
// "_buy" gives 0 and "_rent" gives 1, while "buy" without its underscore gives -1. I18n::getKey
// adds that underscore to a field's name.
int keyIndex(std::string_view key) {
    // A plain search from the front, at most 23 comparisons of short strings. It does not need
    // sorted keys, so kKeys can keep its own order.
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        if (kKeys[i] == key) return static_cast<int>(i);
    }
    // A negative value cannot be a position, so the caller must test for it before using the
    // result in an index.
    return -1;
}

}  // namespace

// The reference points into the shared Table, so callers can keep it without copying. The list is
// never empty, which I18n::switchLocale needs when it takes front().
const std::vector<std::string>& i18nLocales() {
    return table().locales;
}

// The element at position k is the key that i18nText finds at k, so the list can be used to go
// through all the texts of a language.
const std::vector<std::string>& i18nKeys() {
    return table().keys;
}

// Gives the row of a language, or -1 for an unknown code. "en" gives 3, as it follows "cs", "da"
// and "nl"; "EN" and "en-US" both give -1. I18n::setLocale uses the sign alone to refuse a code,
// while I18n::switchLocale uses the number to find the next language.
int i18nLocaleIndex(std::string_view locale) {
    for (std::size_t i = 0; i < kLanguages.size(); ++i) {
        // The cast cannot lose anything, as the index stays below 20. A signed result leaves room
        // for the -1 below.
        if (kLanguages[i].code == locale) return static_cast<int>(i);
    }
    return -1;
}

// Returns a pointer so that a missing text can be told apart from a found one. The caller does not
// own the string and must not delete it. I18n::getText copies it at once and uses its own default
// when the pointer is null.
const std::string* i18nText(std::string_view locale, std::string_view key) {
    const int language = i18nLocaleIndex(locale);
    const int k = keyIndex(key);
    // Both parts must be found. This test has to stand before the casts below: a -1 turned into
    // std::size_t becomes a huge number, and the index would land outside the list.
    if (language < 0 || k < 0) return nullptr;
    // Skips the full rows of the earlier languages and then steps to the key. For "en" and "_rent"
    // that is 3 * 23 + 1 = 70, which holds "Rent"; for "de" and "_settings" it is 6 * 23 + 5 =
    // 143, which holds "Einstellungen". With language at most 19 and k at most 22, the index stays
    // within the 460 texts.
    return &table().texts[static_cast<std::size_t>(language) * kKeyCount +
                          static_cast<std::size_t>(k)];
}

}  // namespace zv
