// own_display: runs one command under a virtual X server of its own.
//
//   own_display COMMAND [ARGS...]
//
// Starts Xvfb with -displayfd, so the server picks a free display number itself (its lock
// files make that safe between parallel starts) and writes it once it accepts connections;
// no display number is guessed and no auth file is written (-nolisten tcp, local clients
// only). DISPLAY is set for the command, and OWN_DISPLAY_SERVER_PID to the server's process; when the command ends the server is stopped
// (SIGTERM, then SIGKILL after a grace period) and waited for. If this process dies first,
// the kernel sends the server SIGTERM (PR_SET_PDEATHSIG), so no server outlives a test.
//
// Exit status: the command's (128 + signal when it was killed); 125 when the server could
// not be started (its log is printed), 126/127 when the command cannot be run.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

constexpr int kStartTimeoutMs = 30000;  // a loaded 2-core machine can take seconds
constexpr auto kStopGrace = std::chrono::seconds(5);

pid_t gCommand = -1;

void Forward(int sig) {
  if (gCommand > 0) kill(gCommand, sig);
}

std::string ReadAll(int fd) {
  std::string out;
  char buf[4096];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  return out;
}

// Stops the server and reaps it; SIGKILL if it ignores SIGTERM for the grace period.
void StopServer(pid_t server) {
  kill(server, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + kStopGrace;
  while (std::chrono::steady_clock::now() < deadline) {
    pid_t r = waitpid(server, nullptr, WNOHANG);
    if (r == server || (r < 0 && errno != EINTR)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(server, SIGKILL);
  while (waitpid(server, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// Reads "N\n" from the server's display pipe; -1 on EOF (the server died) or time-out.
int ReadDisplayNumber(int fd) {
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
  while (text.find('\n') == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return -1;
    pollfd p{fd, POLLIN, 0};
    int r = poll(&p, 1, static_cast<int>(left.count()));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return -1;
    char buf[32];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    text.append(buf, static_cast<size_t>(n));
  }
  char* end = nullptr;
  long number = std::strtol(text.c_str(), &end, 10);
  return end != text.c_str() && number >= 0 ? static_cast<int>(number) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: own_display COMMAND [ARGS...]\n");
    return 2;
  }
  int displayPipe[2];
  if (pipe2(displayPipe, O_CLOEXEC) != 0) {
    std::perror("own_display: pipe");
    return 125;
  }
  // The server's output goes to an unlinked temporary file, shown only if it fails to start.
  char logPath[] = "/tmp/own_display_XXXXXX";
  int log = mkostemp(logPath, O_CLOEXEC);
  if (log >= 0) unlink(logPath);

  const pid_t parent = getpid();
  pid_t server = fork();
  if (server < 0) {
    std::perror("own_display: fork");
    return 125;
  }
  if (server == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(125);  // the parent is already gone
    // The write end must survive exec: dup it without O_CLOEXEC.
    int fd = dup(displayPipe[1]);
    if (log >= 0) {
      dup2(log, STDOUT_FILENO);
      dup2(log, STDERR_FILENO);
    }
    std::string fdText = std::to_string(fd);
    execlp("Xvfb", "Xvfb", "-displayfd", fdText.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    std::fprintf(stderr, "cannot run Xvfb: %s\n", std::strerror(errno));
    _exit(125);
  }
  close(displayPipe[1]);
  const int display = ReadDisplayNumber(displayPipe[0]);
  close(displayPipe[0]);
  if (display < 0) {
    StopServer(server);
    std::fprintf(stderr, "own_display: Xvfb did not start; its output:\n%s\n",
                 log >= 0 ? ReadAll(log).c_str() : "(not kept)");
    return 125;
  }
  if (log >= 0) close(log);
  setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
  setenv("OWN_DISPLAY_SERVER_PID", std::to_string(server).c_str(), 1);

  struct sigaction forward {};
  forward.sa_handler = Forward;
  sigaction(SIGTERM, &forward, nullptr);
  sigaction(SIGINT, &forward, nullptr);
  sigaction(SIGHUP, &forward, nullptr);

  gCommand = fork();
  if (gCommand < 0) {
    std::perror("own_display: fork");
    StopServer(server);
    return 126;
  }
  if (gCommand == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    execvp(argv[1], argv + 1);
    std::fprintf(stderr, "own_display: cannot run '%s': %s\n", argv[1], std::strerror(errno));
    _exit(errno == ENOENT ? 127 : 126);
  }
  int status = 0;
  while (waitpid(gCommand, &status, 0) < 0 && errno == EINTR) {
  }
  StopServer(server);
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 126;
}
