#pragma once

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace hushtally::testing {

// A private PulseAudio daemon with one null sink as the default output, started for a test and ended
// with it. It listens on a socket in its own temporary folder, so parallel tests never meet, and
// PULSE_SERVER points this process's clients (and the players it starts) at it.
class PulseTestDaemon {
public:
    explicit PulseTestDaemon(const std::string& sinkProperties) {
        char folderTemplate[] = "/tmp/ht-pulse-XXXXXX";
        if (mkdtemp(folderTemplate) == nullptr) throw std::runtime_error("no temporary folder");
        folder_ = folderTemplate;
        socket_ = folder_ + "/native";
        const std::string protocol = "module-native-protocol-unix auth-anonymous=1 socket=" + socket_;
        const std::string sink = "module-null-sink sink_name=hp_test sink_properties='" + sinkProperties + "'";
        pid_ = fork();
        if (pid_ == 0) {
            setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
            const std::string log = folder_ + "/log";
            freopen(log.c_str(), "w", stdout);
            freopen(log.c_str(), "a", stderr);
            execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm",
                   "--use-pid-file=no", "-L", protocol.c_str(), "-L", sink.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        setenv("PULSE_SERVER", ("unix:" + socket_).c_str(), 1);
        for (int i = 0; i < 200 && !std::filesystem::exists(socket_); ++i) {
            if (exited()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!std::filesystem::exists(socket_)) {
            stop();
            throw std::runtime_error("the PulseAudio daemon did not start (is pulseaudio installed?)");
        }
    }

    ~PulseTestDaemon() { stop(); }
    PulseTestDaemon(const PulseTestDaemon&) = delete;
    PulseTestDaemon& operator=(const PulseTestDaemon&) = delete;

    const std::string& socket() const { return socket_; }
    const std::string& folder() const { return folder_; }

    // Plays `seconds` of a sine tone into the test sink (sox makes it, paplay plays it); returns the
    // player's process id. The player ends by itself.
    pid_t play(double seconds) const {
        const std::string tone = folder_ + "/tone.wav";
        const std::string command = "sox -n " + tone + " synth " + std::to_string(seconds) + " sine 440";
        if (std::system(command.c_str()) != 0) throw std::runtime_error("sox could not make a tone");
        const pid_t player = fork();
        if (player == 0) {
            execlp("paplay", "paplay", "-d", "hp_test", tone.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return player;
    }

    static int waitFor(pid_t child) {
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    }

private:
    bool exited() {
        int status = 0;
        return waitpid(pid_, &status, WNOHANG) == pid_ && (pid_ = -1, true);
    }

    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
            pid_ = -1;
        }
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }

    std::string folder_;
    std::string socket_;
    pid_t pid_ = -1;
};

}  // namespace hushtally::testing
