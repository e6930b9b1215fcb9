/*
 * The online lobby opened from the title. Each frame turns the left button into a single click,
 * runs the handler for the current view (menu, host or join), then services the network. Hosting
 * and joining create an OnlinePlay session, and the join view also starts a LanFinder. service
 * runs that session with empty input until it reaches Playing. frame then returns false, so the
 * owner can call take_match and get the session wrapped in MatchOverUdp. draw lays out each view
 * with the same static rectangles that the handlers hit-test.
 */
#include "front/lobby_screen.h"

#include <algorithm>
#include <chrono>

#include "assets.h"
#include "platform/input.h"
#include "platform/label.h"

namespace front {

namespace {
constexpr int kSize = 26;
constexpr int kSmall = 20;
constexpr int kCornerRadius = 15;
constexpr int kOutline = 3;
// The x that every centred button, field and line of text is placed around.
constexpr int kCentre = 640;
// type() stops appending once the field holds this many characters; the keyboard and the keypad
// both go through it.
constexpr std::size_t kMaxAddress = 64;

constexpr const char* kMenuWords[] = {"Host a game", "Join a game", "Back"};
// Indexed like keypad_key(i); the last entry (index kKeypadKeys - 1 = 12) is handled as a
// backspace, never typed.
constexpr const char* kKeypad[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ".", ":", "erase"};
constexpr const char* kFixedWords[] = {
    "Host a game", "Join a game", "Back", "Waiting for the other player to join",
    "This computer's addresses", "Port 24880 (UDP)", "Address", "Games found on this network",
    "For play over the internet, forward UDP port 24880 to this computer", "Looking for games...", "erase",
};

// A monotonic millisecond clock, given to OnlinePlay::frame and LanFinder::poll.
std::uint64_t now_ms() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// What an address may hold: a name or an IPv4 address, and a port.
bool address_character(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == ':' ||
           c == '-';
}

// The lit row gets the green fill; the label is centred by taking half its size off the
// rectangle's centre.
void button(platform::Image& canvas, const Text& text, const platform::Rectangle& r, const std::string& words,
            bool lit) {
    canvas.fill_rounded_rect(r, lit ? kGreen : kDark, kCornerRadius);
    const platform::Image& label = text.get(words, kSize, kWhite);
    canvas.draw(label, r.centre_x() - label.width() / 2, r.centre_y() - label.height() / 2);
}
}  // namespace

LobbyScreen::LobbyScreen(Fizzmoor& game, const OnlineConfig& config, std::uint16_t port, std::string lan_broadcast)
    : game_(game), config_(config), port_(port), lan_broadcast_(std::move(lan_broadcast)) {}

LobbyScreen::~LobbyScreen() = default;

void LobbyScreen::prove_words() {
    for (const char* w : kFixedWords)
        platform::render_label("assets/fonts/PixelifySans-Regular.ttf", kSize, w, kWhite);
}

platform::Rectangle LobbyScreen::menu_button(int i) { return {kCentre - 180, 200 + i * 64, 360, 48}; }
platform::Rectangle LobbyScreen::address_field() { return {kCentre - 250, 150, 500, 46}; }
// Twelve keys 46 wide with gaps of 8, then erase at 96: total = 12*54 + 96 = 744, so key 0 starts
// at 640 - 372 = 268 and erase (i = 12) at 268 + 648 = 916.
platform::Rectangle LobbyScreen::keypad_key(int i) {
    constexpr int w = 46, gap = 8, erase_w = 96;
    const int total = 12 * (w + gap) + erase_w;
    const int left = kCentre - total / 2 + i * (w + gap);
    return {left, 212, i == kKeypadKeys - 1 ? erase_w : w, 40};
}
platform::Rectangle LobbyScreen::found_game(int i) { return {kCentre - 300, 330 + i * 48, 600, 40}; }
platform::Rectangle LobbyScreen::back_button() { return {kCentre - 120, 590, 240, 46}; }

// Waiting also stays true while Connecting or Hosting, even if the view itself does not report
// waiting.
OnlineMatch::Status status_of(const OnlinePlay::View& v) {
    OnlineMatch::Status s;
    s.over = v.stage == OnlinePlay::Stage::Finished || v.stage == OnlinePlay::Stage::Failed;
    s.failed = v.stage == OnlinePlay::Stage::Failed;
    s.line = v.line;
    // Until the other player is there, the game waits for them.
    s.waiting = v.waiting || v.stage == OnlinePlay::Stage::Connecting || v.stage == OnlinePlay::Stage::Hosting;
    s.round_trip_ms = v.round_trip_ms;
    s.quality = static_cast<int>(v.quality);
    return s;
}

namespace {
// A match played over ENet, as the front end drives it.
class MatchOverUdp final : public OnlineMatch {
public:
    // Owns the session after the lobby. Each frame reads this computer's input for the side the
    // view reports and hands it back for whatever frame number the session asks about.
    MatchOverUdp(Fizzmoor& game, std::unique_ptr<OnlinePlay> play) : game_(game), play_(std::move(play)) {}
    Status frame(const input::FrameInput& devices) override {
        const online::SideInput mine = part_.read(devices, game_, play_->view().side);
        play_->frame(now_ms(), [&](std::uint32_t) { return mine; });
        return status_of(play_->view());
    }
    std::optional<std::string> take_note() override { return play_->take_note(); }
    void leave() override { play_->leave(); }

private:
    Fizzmoor& game_;
    std::unique_ptr<OnlinePlay> play_;
    LocalPart part_;
};
}  // namespace

// Gives null until service has seen Playing. Moving play_ out leaves the lobby with no session, so
// a second call also gives null.
std::unique_ptr<OnlineMatch> LobbyScreen::take_match() {
    if (!ready_ || !play_) return nullptr;
    return std::make_unique<MatchOverUdp>(game_, std::move(play_));
}

LobbyMaker lobby_over_udp(const OnlineConfig& config, std::uint16_t port, std::string lan_broadcast) {
    return [config, port, lan_broadcast](Fizzmoor& game) {
        return std::make_unique<LobbyScreen>(game, config, port, lan_broadcast);
    };
}

// The local addresses are only for display. If hosting fails, play_ stays null and the error is
// shown, and draw then leaves out the waiting line.
void LobbyScreen::open_host() {
    view_ = View::Host;
    row_ = 0;
    message_.clear();
    addresses_ = net::local_addresses();
    std::string error;
    play_ = OnlinePlay::host(game_, port_, config_, error);
    if (!play_) message_ = error;
}

void LobbyScreen::open_join() {
    view_ = View::Join;
    row_ = 0;
    message_.clear();
    finder_ = std::make_unique<net::LanFinder>(online_identity(game_), port_, lan_broadcast_);
}

// On success, the message reads "Joining …" until service replaces it with the session's own line
// if the session ends.
void LobbyScreen::join(const std::string& address) {
    message_.clear();
    std::string error;
    play_ = OnlinePlay::join(game_, address, config_, error);
    if (!play_) message_ = error;
    else message_ = "Joining " + address + "...";
}

// Dropping play_ and finder_ ends any hosting, joining or search.
void LobbyScreen::back_to_menu() {
    play_.reset();
    finder_.reset();
    view_ = View::Menu;
    row_ = 0;
    message_.clear();
}

void LobbyScreen::type(const std::string& text) {
    for (char c : text)
        if (address_character(c) && address_.size() < kMaxAddress) address_.push_back(c);
}

// The finder is polled even without a session. A failed or finished session leaves its line as the
// message and is dropped, so a new host or join can start.
void LobbyScreen::service(std::uint64_t now) {
    if (finder_) finder_->poll(now);
    if (!play_) return;
    // Until the other player is there, nothing of this computer's plays.
    play_->frame(now, [](std::uint32_t) { return online::SideInput{}; });
    const OnlinePlay::View v = play_->view();
    if (v.stage == OnlinePlay::Stage::Playing) {
        ready_ = true;
    } else if (v.stage == OnlinePlay::Stage::Failed || v.stage == OnlinePlay::Stage::Finished) {
        message_ = v.line;
        play_.reset();
    }
}

// Up adds 2 mod 3 to step back one row (row 0 goes to 2). A click overrides the keyboard choice
// and moves the highlight. The method returns false only for the Back key or the Back row, which
// closes the lobby; choosing nothing keeps it open.
bool LobbyScreen::menu_frame(const input::FrameInput& in, bool click) {
    using input::Menu;
    if (in.menu(Menu::Back)) return false;
    if (in.menu(Menu::Up)) row_ = (row_ + 2) % 3;
    if (in.menu(Menu::Down)) row_ = (row_ + 1) % 3;
    int chosen = in.menu(Menu::Confirm) ? row_ : -1;
    for (int i = 0; i < 3; ++i)
        if (menu_button(i).contains(in.x, in.y) && click) chosen = row_ = i;
    if (chosen == 0) open_host();
    if (chosen == 1) open_join();
    return chosen != 2;
}

// Back is the view's only control, so Confirm leaves too; the lobby itself always stays open here.
bool LobbyScreen::host_frame(const input::FrameInput& in, bool click) {
    if (in.menu(input::Menu::Back) || in.menu(input::Menu::Confirm) ||
        (click && back_button().contains(in.x, in.y)))
        back_to_menu();
    return true;
}

bool LobbyScreen::join_frame(const input::FrameInput& in, bool click) {
    using input::Menu;
    // Rows run field 0, keypad 1, games from 2, then Back. With 3 games found, rows = 6 and Back
    // is row 5.
    const int games = finder_ ? static_cast<int>(std::min<std::size_t>(finder_->games().size(), kShownGames)) : 0;
    const int rows = 2 + games + 1;  // the field, the keypad, the games, Back
    const int back = rows - 1;
    if (in.menu(Menu::Back)) {
        back_to_menu();
        return true;
    }
    if (in.menu(Menu::Up)) row_ = (row_ + rows - 1) % rows;
    if (in.menu(Menu::Down)) row_ = (row_ + 1) % rows;
    // The list can shrink between frames; this keeps the row from pointing past Back.
    row_ = std::min(row_, back);
    const platform::FrameSignals& signals = platform::frame_signals();
    // The keyboard types into the field, wherever the choice stands.
    type(signals.typed);
    for (int i = 0; i < signals.erased && !address_.empty(); ++i) address_.pop_back();
    if (row_ == 1) {
        if (in.menu(Menu::Left)) keypad_ = (keypad_ + kKeypadKeys - 1) % kKeypadKeys;
        if (in.menu(Menu::Right)) keypad_ = (keypad_ + 1) % kKeypadKeys;
    }
    // A pad's confirm on the keypad row presses the highlighted key. Because key is then set, the
    // menu Confirm below does not also act on the row.
    int key = row_ == 1 && in.pad_pressed(input::PadAction::Confirm, input::WhichPad::Either) ? keypad_ : -1;
    int act = -1;  // the row whose action is taken
    if (in.menu(Menu::Confirm) && key < 0) act = row_;
    if (click) {
        if (address_field().contains(in.x, in.y)) act = row_ = 0;
        for (int i = 0; i < kKeypadKeys; ++i)
            if (keypad_key(i).contains(in.x, in.y)) {
                row_ = 1;
                key = keypad_ = i;
            }
        for (int i = 0; i < games; ++i)
            if (found_game(i).contains(in.x, in.y)) act = row_ = 2 + i;
        // Checked last, so a click on Back wins over anything found before it.
        if (back_button().contains(in.x, in.y)) act = back;
    }
    if (key >= 0) {
        if (key == kKeypadKeys - 1) {
            if (!address_.empty()) address_.pop_back();
        } else {
            type(kKeypad[key]);
        }
    }
    // Row 0 or 1 joins the typed address. Nothing starts while a session already exists or the
    // field is empty.
    if (act == back) {
        back_to_menu();
    } else if (act == 0 || act == 1) {
        if (!address_.empty() && !play_) join(address_);
    } else if (act >= 2 && !play_) {
        // act - 2 stays below `games`, which never exceeds the finder's list.
        const net::LanGame& g = finder_->games()[static_cast<std::size_t>(act - 2)];
        join(g.address + ":" + std::to_string(g.port));
    }
    return true;
}

bool LobbyScreen::frame(const input::FrameInput& in, double) {
    // button_held_ starts true, so a button still held from the click that opened the lobby is not
    // taken as a click.
    if (!in.left_button()) button_held_ = false;
    const bool click = in.left_button() && !button_held_;
    if (in.left_button()) button_held_ = true;
    bool open = true;
    switch (view_) {
        case View::Menu: open = menu_frame(in, click); break;
        case View::Host: open = host_frame(in, click); break;
        case View::Join: open = join_frame(in, click); break;
    }
    if (!open) return false;
    service(now_ms());
    // Turning false once ready_ is set is what tells App to take the match.
    return !ready_;
}

void LobbyScreen::draw(platform::Image& canvas) const {
    canvas.draw(assets().images.online_backdrop, 0, 0);
    switch (view_) {
        case View::Menu:
            for (int i = 0; i < 3; ++i) button(canvas, text_, menu_button(i), kMenuWords[i], i == row_);
            break;
        case View::Host: {
            text_.draw_centred(canvas, play_ ? "Waiting for the other player to join" : "", kSize, kYellow, kCentre,
                               130);
            text_.draw_centred(canvas, "This computer's addresses", kSize, kWhite, kCentre, 190);
            for (std::size_t i = 0; i < addresses_.size() && i < 6; ++i)
                text_.draw_centred(canvas, addresses_[i], kSize, kWhite, kCentre, 232 + static_cast<int>(i) * 36);
            text_.draw_centred(canvas, "Port " + std::to_string(port_) + " (UDP)", kSize, kWhite, kCentre, 460);
            text_.draw_centred(canvas,
                               "For play over the internet, forward UDP port " + std::to_string(port_) +
                                   " to this computer",
                               kSmall, kWhite, kCentre, 500);
            button(canvas, text_, back_button(), "Back", true);
            break;
        }
        case View::Join: {
            const platform::Rectangle field = address_field();
            text_.draw(canvas, "Address", kSize, kWhite, field.left - 130, field.top + 8);
            canvas.fill_rounded_rect(field, kDark, 8);
            // The underscore is a cursor shown only while the field's row is chosen.
            text_.draw(canvas, address_ + (row_ == 0 ? "_" : ""), kSize, kWhite, field.left + 14, field.top + 8);
            if (row_ == 0) canvas.outline_rect(field, kYellow, kOutline);
            for (int i = 0; i < kKeypadKeys; ++i) {
                const platform::Rectangle k = keypad_key(i);
                canvas.fill_rounded_rect(k, kDark, 8);
                const platform::Image& label = text_.get(kKeypad[i], kSmall, kWhite);
                canvas.draw(label, k.centre_x() - label.width() / 2, k.centre_y() - label.height() / 2);
                if (row_ == 1 && i == keypad_) canvas.outline_rect(k, kYellow, kOutline);
            }
            text_.draw_centred(canvas, "Games found on this network", kSize, kWhite, kCentre, 280);
            const int games = finder_ ? static_cast<int>(std::min<std::size_t>(finder_->games().size(), kShownGames)) : 0;
            if (games == 0) text_.draw_centred(canvas, "Looking for games...", kSmall, kWhite, kCentre, 336);
            for (int i = 0; i < games; ++i) {
                const net::LanGame& g = finder_->games()[static_cast<std::size_t>(i)];
                std::string words = g.address + ":" + std::to_string(g.port) + "   Fizzmoor " + g.version;
                if (g.busy) words += "   (playing)";
                else if (!g.compatible) words += "   (another version)";
                button(canvas, text_, found_game(i), words, row_ == 2 + i);
            }
            // Lit at row 2 + games, the same index join_frame gives Back.
            button(canvas, text_, back_button(), "Back", row_ == 2 + games);
            break;
        }
    }
    if (!message_.empty()) text_.draw_centred(canvas, message_, kSmall, kOrange, kCentre, 548);
}

}  // namespace front
