#pragma once
// The online lobby, opened from the title menu: host a game (this
// computer's addresses and the port shown, waiting for the other player),
// join one (an address typed, with the keyboard or a pad's keypad on the
// screen, or a game found on the local network), or go back. Once the other
// player is there, the match takes over from the lobby.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fizzmoor.h"
#include "front/online_match.h"
#include "front/text.h"
#include "net/connection.h"
#include "online_play.h"

namespace front {

class LobbyScreen final : public Lobby {
public:
    // `port`: where to host and whom to ask on the local network;
    // `lan_broadcast`: where the question about games goes.
    LobbyScreen(Fizzmoor& game, const OnlineConfig& config, std::uint16_t port = net::kDefaultPort,
                std::string lan_broadcast = "255.255.255.255");
    ~LobbyScreen() override;
    bool frame(const input::FrameInput& in, double dt) override;
    void draw(platform::Image& canvas) const override;

    static void prove_words();

    enum class View { Menu, Host, Join };
    View view() const { return view_; }
    std::unique_ptr<OnlineMatch> take_match() override;
    const std::string& address() const { return address_; }
    const std::string& message() const { return message_; }

    // The menu's buttons, the join screen's field, keypad keys, found games
    // and the back button.
    static platform::Rectangle menu_button(int i);
    static platform::Rectangle address_field();
    static platform::Rectangle keypad_key(int i);
    static platform::Rectangle found_game(int i);
    static platform::Rectangle back_button();
    static constexpr int kKeypadKeys = 13;  // 0-9, '.', ':', erase
    static constexpr int kShownGames = 5;

private:
    void open_host();
    void open_join();
    void join(const std::string& address);
    void back_to_menu();
    bool menu_frame(const input::FrameInput& in, bool click);
    bool host_frame(const input::FrameInput& in, bool click);
    bool join_frame(const input::FrameInput& in, bool click);
    void type(const std::string& text);
    void service(std::uint64_t now_ms);

    Fizzmoor& game_;
    OnlineConfig config_;
    std::uint16_t port_;
    std::string lan_broadcast_;
    Text text_;
    View view_ = View::Menu;
    int row_ = 0;
    int keypad_ = 0;
    bool button_held_ = true;
    std::string address_;
    std::string message_;
    std::vector<std::string> addresses_;
    std::unique_ptr<OnlinePlay> play_;
    std::unique_ptr<net::LanFinder> finder_;
    bool ready_ = false;
};

// What the player is shown of an online session as it stands.
OnlineMatch::Status status_of(const OnlinePlay::View& v);

// The lobby over ENet, hosting on `port` and asking for games at
// `lan_broadcast`: what the desktop's entry point gives the front end.
LobbyMaker lobby_over_udp(const OnlineConfig& config, std::uint16_t port = net::kDefaultPort,
                          std::string lan_broadcast = "255.255.255.255");

}  // namespace front
