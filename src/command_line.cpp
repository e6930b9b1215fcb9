#include "command_line.h"

const char* const kUsage = "usage: fizzmoor [--record FILE] | --replay FILE [--check] | --help | --version";

std::string help_text() {
    return std::string(kUsage) +
           "\n"
           "\n"
           "Fizzmoor, a two-player arcade duel.\n"
           "\n"
           "  (no options)      play, from the title screen\n"
           "  --record FILE     play, and write the whole session to FILE as a replay\n"
           "  --replay FILE     play a replay back in the window, with sound (P pauses)\n"
           "  --replay FILE --check\n"
           "                    run a replay headless, as fast as it goes, and print\n"
           "                    its frames, scores and final checksum on one line\n"
           "  --help            show this text\n"
           "  --version         show the game's version\n"
           "\n"
           "Every finished match is also kept as a replay in\n"
           "$XDG_DATA_HOME/fizzmoor/replays (~/.local/share/fizzmoor/replays), the last 20.\n";
}

namespace {
// Paths longer than any file system takes are refused as they are read.
constexpr std::size_t kMaxPathBytes = 4096;

std::string path_argument(const std::string& option, const std::string& value, const std::string& caller_dir) {
    if (value.empty()) throw UsageError(option + " needs a file name");
    if (value.size() > kMaxPathBytes) throw UsageError(option + ": the file name is too long");
    if (value.find('\0') != std::string::npos) throw UsageError(option + ": the file name holds a NUL byte");
    if (value[0] == '/' || caller_dir.empty()) return value;
    return caller_dir + "/" + value;
}
}  // namespace

Options parse_command_line(const std::vector<std::string>& args, const std::string& caller_dir) {
    Options o;
    bool check = false;
    bool replay = false;
    auto value_of = [&](std::size_t& i, const std::string& option) -> const std::string& {
        if (i + 1 >= args.size()) throw UsageError(option + " needs a file name");
        return args[++i];
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            o.mode = Options::Mode::Help;
        } else if (a == "--version") {
            o.mode = Options::Mode::Version;
        } else if (a == "--record") {
            if (!o.record_path.empty()) throw UsageError("--record is given twice");
            o.record_path = path_argument(a, value_of(i, a), caller_dir);
        } else if (a == "--replay") {
            if (replay) throw UsageError("--replay is given twice");
            replay = true;
            o.replay_path = path_argument(a, value_of(i, a), caller_dir);
        } else if (a == "--check") {
            check = true;
        } else if (a.size() > 1 && a[0] == '-') {
            throw UsageError("unknown option '" + a.substr(0, 64) + "'");
        } else {
            throw UsageError("unexpected argument '" + a.substr(0, 64) + "'");
        }
    }
    if (o.mode == Options::Mode::Help || o.mode == Options::Mode::Version) {
        if (args.size() != 1) throw UsageError("--help and --version stand alone");
        return o;
    }
    if (check && !replay) throw UsageError("--check goes with --replay");
    if (replay && !o.record_path.empty()) throw UsageError("--record does not go with --replay");
    if (replay) o.mode = check ? Options::Mode::ReplayCheck : Options::Mode::Replay;
    return o;
}
