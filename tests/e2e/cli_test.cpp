// The ringforge command line as a user meets it: the built binary is run as a child process
// (fork and exec, output captured through pipes) and its exit status and output are checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/cli.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int status = -1;  // exit status, or -1 when the child did not exit normally
    std::string out;
    std::string err;
};

// Runs the binary with the arguments; XDG_DATA_HOME points at `dataHome` and XDG_STATE_HOME at
// home-state beside it, so the default data and log folders of a test run are never the user's
// own. `env` ("NAME=value") replaces what it names after that. `input` is its standard input;
// `fileLimit` the largest file it may write, in bytes (as ulimit -f sets it).
RunResult RunRingforge(const std::vector<std::string>& args, const fs::path& dataHome,
                       const std::vector<std::string>& env = {}, const std::string& input = "",
                       rlim_t fileLimit = RLIM_INFINITY) {
    std::vector<std::string> argStore{RINGFORGE_BINARY};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    // By name, the later value winning: a test's own `env` beats the defaults.
    std::map<std::string, std::string> overrides{
        {"XDG_DATA_HOME=", "XDG_DATA_HOME=" + dataHome.string()},
        {"XDG_STATE_HOME=", "XDG_STATE_HOME=" + (dataHome.parent_path() / "home-state").string()}};
    for (const std::string& e : env) overrides[e.substr(0, e.find('=') + 1)] = e;
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!overrides.count(entry.substr(0, entry.find('=') + 1))) envStore.push_back(entry);
    }
    for (const auto& [name, entry] : overrides) envStore.push_back(entry);
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    // The input goes through a file, so a child that reads none of it cannot stall the test.
    char inputName[] = "/tmp/ringforge-cli-input-XXXXXX";
    const int inputFd = mkstemp(inputName);
    if (inputFd < 0 || write(inputFd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
        ADD_FAILURE() << "input file: " << std::strerror(errno);
        return {};
    }
    lseek(inputFd, 0, SEEK_SET);
    unlink(inputName);
    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return {};
    }
    const pid_t pid = fork();
    if (pid < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        return {};
    }
    if (pid == 0) {
        dup2(inputFd, STDIN_FILENO);
        const rlimit limit{fileLimit, fileLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        close(outPipe[0]);
        close(outPipe[1]);
        close(errPipe[0]);
        close(errPipe[1]);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(inputFd);
    close(outPipe[1]);
    close(errPipe[1]);

    // Read both pipes together so a child filling one of them cannot stall.
    RunResult result;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

size_t CountLines(const std::string& s) { return static_cast<size_t>(std::count(s.begin(), s.end(), '\n')); }

class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ringforge-cli-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        tmp = pattern;
        std::ofstream(tmp / "plain-file") << "not a folder\n";
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(tmp / "locked", fs::perms::owner_all, ec);
        fs::remove_all(tmp, ec);
    }
    fs::path tmp;
};

struct CliCase {
    const char* what;
    std::vector<std::string> args;  // "@" is replaced by the test's temporary folder
    int status;
    const char* stdoutHas;  // nullptr: no check
    const char* stderrHas;
    bool oneStderrLine;
};

TEST_F(CliTest, ExitStatusAndOutputPerInvocation) {
    const std::vector<CliCase> cases = {
        {"help", {"--help"}, 0, "Usage: ringforge", nullptr, false},
        {"help lists the data folder", {"--help"}, 0, "--data-dir", nullptr, false},
        {"help lists the seed", {"--help"}, 0, "--seed", nullptr, false},
        {"version", {"--version"}, 0, "ringforge " RINGFORGE_VERSION "\n", nullptr, false},
        {"unknown option", {"--no-such-option"}, 2, nullptr, "--no-such-option", false},
        {"unknown subcommand", {"no-such-command"}, 2, nullptr, "no-such-command", false},
        {"seed not a number", {"--seed", "abc"}, 2, nullptr, "abc", true},
        {"seed below zero",
         {"--seed", "-1", "check-data"},
         2,
         nullptr,
         "ringforge: --seed must be a whole number",
         true},
        {"seed over 2^64 - 1", {"--seed", "18446744073709551616", "check-data"}, 2, nullptr, "--seed must be", true},
        {"seed at 2^64 - 1", {"--seed", "18446744073709551615", "check-data"}, 0, "ok", nullptr, false},
        {"frames zero", {"--offscreen", "--frames", "0"}, 2, nullptr, "ringforge: --frames must be at least 1", true},
        {"frames below zero", {"--offscreen", "--frames", "-5"}, 2, nullptr, "--frames must be at least 1", true},
        {"the parser's errors carry the prefix", {"--no-such-option"}, 2, nullptr, "ringforge: ", true},
        {"screenshot into a missing folder",
         {"--offscreen", "--frames", "1", "--screenshot", "@/no/such/folder/shot.png"},
         2,
         nullptr,
         "ringforge: cannot write --screenshot",
         true},
        {"replay state into a missing folder",
         {"replay", "@/plain-file", "--state", "@/no/such/state.json"},
         2,
         nullptr,
         "the folder",
         true},
        {"data dir missing its value", {"--data-dir"}, 2, nullptr, nullptr, false},
        {"data dir below a file", {"--data-dir", "@/plain-file/sub"}, 1, nullptr, "cannot create data folder", true},
        {"data dir is a file", {"--data-dir", "@/plain-file"}, 1, nullptr, "is not a folder", true},
        {"global options after the command",
         {"drive", "--fresh", "--data-dir", "@/drive-data", "--seed", "3"},
         0,
         nullptr,
         nullptr,
         false},
        {"drive --fresh without a folder of its own", {"drive", "--fresh"}, 2, nullptr, "--data-dir DIR", true},
        {"replay of a folder", {"replay", "@"}, 1, nullptr, "is a folder, not a recorded session", true},
        {"replay of an endless device", {"replay", "/dev/zero"}, 1, nullptr, "not a regular file", true},
        {"ad fill out of range", {"--ad-fill", "3", "drive"}, 2, nullptr, "--ad-fill", true},
        {"content folder without content", {"drive", "--content", "@/no-content"}, 1, nullptr, "ringforge:", false},
        {"content given before the command", {"--content", "@/no-content", "drive"}, 1, nullptr, "no-content", false},
        {"check-data checks --content", {"--content", "@/no-content", "check-data"}, 1, nullptr, "no-content", false},
        {"check-data's own folder wins",
         {"--content", "@/x", "check-data", RINGFORGE_DEFAULT_DATA_DIR},
         0,
         "ok",
         nullptr,
         false},
    };
    for (const CliCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.args;
        for (auto& a : args)
            if (a.rfind("@", 0) == 0) a = tmp.string() + a.substr(1);
        const RunResult r = RunRingforge(args, tmp / "home-data");
        EXPECT_EQ(r.status, c.status) << "stdout: " << r.out << "\nstderr: " << r.err;
        if (c.stdoutHas) {
            EXPECT_NE(r.out.find(c.stdoutHas), std::string::npos) << r.out;
        }
        if (c.stderrHas) {
            EXPECT_NE(r.err.find(c.stderrHas), std::string::npos) << r.err;
        }
        if (c.oneStderrLine) {
            EXPECT_EQ(CountLines(r.err), 1u) << r.err;
            EXPECT_TRUE(r.out.empty()) << r.out;
        }
    }
}

// The log is state, not data: it goes to $XDG_STATE_HOME/ringforge (else ~/.local/state/ringforge),
// except for a run given a folder of its own with --data-dir, which keeps it in there.
TEST_F(CliTest, LogFileGoesToTheStateFolderUnlessGivenADataFolder) {
    struct LogCase {
        const char* what;
        std::vector<std::string> args;  // "@" is replaced by the test's temporary folder
        std::vector<std::string> env;
        const char* logAt;  // where ringforge.log must be, under the temporary folder
        const char* notAt;  // where it must not be
    };
    const std::vector<LogCase> cases = {
        {"default",
         {"drive"},
         {"XDG_STATE_HOME=@/state"},
         "state/ringforge/ringforge.log",
         "home-data/ringforge/ringforge.log"},
        {"its own data folder",
         {"--data-dir", "@/own", "drive"},
         {"XDG_STATE_HOME=@/state"},
         "own/ringforge.log",
         "state/ringforge"},
        {"no state variable",
         {"drive"},
         {"XDG_STATE_HOME=", "HOME=@/home"},
         "home/.local/state/ringforge/ringforge.log",
         "home-data/ringforge/ringforge.log"},
        {"a relative state variable is ignored",
         {"drive"},
         {"XDG_STATE_HOME=relative", "HOME=@/home"},
         "home/.local/state/ringforge/ringforge.log",
         "relative"},
    };
    auto expand = [&](std::string s) {
        const size_t at = s.find('@');
        return at == std::string::npos ? s : s.replace(at, 1, tmp.string());
    };
    for (const LogCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.args, env = c.env;
        for (auto& a : args) a = expand(a);
        for (auto& e : env) e = expand(e);
        const RunResult r = RunRingforge(args, tmp / "home-data", env);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(fs::is_regular_file(tmp / c.logAt)) << c.logAt;
        EXPECT_FALSE(fs::exists(tmp / c.notAt)) << c.notAt;
        fs::remove_all(tmp / "state");
        fs::remove_all(tmp / "home");
        fs::remove_all(tmp / "home-data");
        fs::remove_all(tmp / "own");
    }
}

// The default data folder holds the player's own progress: a tool's fresh start never empties it.
TEST_F(CliTest, DriveFreshLeavesThePlayersOwnProgressAlone) {
    const std::string setpref = R"({"cmd":"setpref","key":"Probe","type":"int","value":777})"
                                "\n";
    ASSERT_EQ(RunRingforge({"drive"}, tmp / "home-data", {}, setpref).status, 0);
    EXPECT_EQ(RunRingforge({"drive", "--fresh"}, tmp / "home-data", {}, "{\"cmd\":\"quit\"}\n").status, 2);
    const RunResult after = RunRingforge({"drive"}, tmp / "home-data", {}, "{\"cmd\":\"prefs\"}\n");
    EXPECT_NE(after.out.find(R"("Probe":{"type":"int","value":777})"), std::string::npos) << after.out.substr(0, 400);
}

TEST_F(CliTest, UnusableLogFolderIsRefusedInOneLine) {
    const RunResult r = RunRingforge({"drive"}, tmp / "home-data", {"XDG_STATE_HOME=" + (tmp / "plain-file").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot create log folder"), std::string::npos) << r.err;
    EXPECT_EQ(CountLines(r.err), 1u) << r.err;
}

// A file-size limit is handled as a full disk: the game goes on with the progress in memory
// and says so, where the limit's signal would have killed it without a word.
TEST_F(CliTest, AFileSizeLimitIsAFullDiskNotADeath) {
    const std::string big(64 * 1024, 'x');
    const RunResult r = RunRingforge(
        {"--data-dir", (tmp / "limited").string(), "drive", "--fresh"}, tmp / "home-data", {},
        R"({"cmd":"setpref","key":"Big","type":"string","value":")" + big + "\"}\n{\"cmd\":\"prefs\"}\n", 16 * 1024);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(R"("saved":false)"), std::string::npos) << r.out.substr(0, 300);
    EXPECT_NE(r.out.find(R"("Big":{"type":"string")"), std::string::npos) << "the value is kept in memory";
    EXPECT_NE(r.err.find("kept in memory"), std::string::npos) << r.err;
}

TEST_F(CliTest, HelpAndVersionTouchNoDataFolder) {
    for (const char* flag : {"--help", "--version"}) {
        const RunResult r = RunRingforge({flag}, tmp / "home-data");
        EXPECT_EQ(r.status, 0) << flag;
    }
    EXPECT_FALSE(fs::exists(tmp / "home-data")) << "--help and --version must not create the data folder";
}

TEST_F(CliTest, ReadOnlyDataFolderIsRefused) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    fs::create_directory(tmp / "locked");
    fs::permissions(tmp / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const RunResult r = RunRingforge({"--data-dir", (tmp / "locked").string()}, tmp / "home-data");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write to data folder"), std::string::npos) << r.err;
    EXPECT_EQ(CountLines(r.err), 1u) << r.err;
}

TEST_F(CliTest, PrepareDataFolderCreatesMissingParents) {
    std::string reason;
    const fs::path dir = tmp / "a" / "b" / "ringforge";
    ASSERT_TRUE(rf::PrepareDataFolder(dir, reason)) << reason;
    EXPECT_TRUE(fs::is_directory(dir));
    // An existing folder is fine as it is.
    EXPECT_TRUE(rf::PrepareDataFolder(dir, reason)) << reason;
    EXPECT_FALSE(rf::PrepareDataFolder(tmp / "plain-file", reason));
    EXPECT_NE(reason.find("plain-file"), std::string::npos) << reason;
}

}  // namespace
