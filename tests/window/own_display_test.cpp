// own_display, the runner that gives each window test process an X server of its own: the
// command sees a working display, its exit status comes back, and the server is gone after.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status;
  std::string display;  // what the command saw in DISPLAY
  int server = 0;       // and in OWN_DISPLAY_SERVER_PID
};

// Runs `own_display sh -c SCRIPT`; the script's DISPLAY and server pid go to a file first.
Outcome RunUnderOwnDisplay(const std::string& script) {
  fs::path out = fs::temp_directory_path() / ("own_display_test_" + std::to_string(::getpid()));
  fs::remove(out);
  std::string cmd = std::string("'") + OWN_DISPLAY_BINARY + "' sh -c 'echo \"$DISPLAY $OWN_DISPLAY_SERVER_PID\" > " + out.string() + "; " +
                    script + "' > /dev/null 2>&1";
  int raw = std::system(cmd.c_str());
  Outcome r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ""};
  std::ifstream in(out);
  in >> r.display >> r.server;
  fs::remove(out);
  return r;
}

TEST(OwnDisplay, PassesTheExitStatusBackAndStopsItsServer) {
  struct Case {
    const char* script;
    int status;
  };
  const Case cases[] = {
      {"exit 0", 0},
      {"exit 3", 3},
      {"kill -9 $$", 128 + 9},                 // the command killed by a signal
      {"exec /nonexistent/program", 127},      // the shell's own "not found"
      {"test -S /tmp/.X11-unix/X${DISPLAY#:}", 0},  // the server listens while the command runs
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Outcome r = RunUnderOwnDisplay(c.script);
    EXPECT_EQ(r.status, c.status);
    ASSERT_EQ(r.display.rfind(':', 0), 0u) << "DISPLAY was '" << r.display << "'";
    // The server is stopped and reaped before own_display returns. (Not its socket: a
    // parallel test's server may take the freed display number at once.)
    ASSERT_GT(r.server, 0);
    EXPECT_EQ(kill(r.server, 0), -1);
    EXPECT_EQ(errno, ESRCH);
  }
}

TEST(OwnDisplay, ParallelRunsGetDifferentDisplays) {
  // Two at once, each holding its server until both have started.
  fs::path dir = fs::temp_directory_path() / ("own_display_pair_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // Each writes its DISPLAY and waits for the other's: both servers are up at once.
  std::ofstream(dir / "hold.sh") << "echo \"$DISPLAY\" > \"$1\"; while [ ! -s \"$2\" ]; do sleep 0.05; done\n";
  const std::string runner = std::string("'") + OWN_DISPLAY_BINARY + "' sh '" + (dir / "hold.sh").string() + "' ";
  const std::string fa = "'" + (dir / "a").string() + "'", fb = "'" + (dir / "b").string() + "'";
  const std::string cmd = "timeout 60 sh -c \"" + runner + fa + " " + fb + " & " + runner + fb + " " + fa +
                          " & wait\" > /dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string a, b;
  std::ifstream(dir / "a") >> a;
  std::ifstream(dir / "b") >> b;
  fs::remove_all(dir);
  EXPECT_FALSE(a.empty());
  EXPECT_NE(a, b);
}

}  // namespace
