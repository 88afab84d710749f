#pragma once

// Another program holding the review log in a write transaction (sqlite3 in BEGIN EXCLUSIVE)
// until it is let go.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace corvalin::testing {

class LogHolder {
public:
    explicit LogHolder(const std::string& database) {
        int release[2];
        if (::pipe(release) != 0) throw std::runtime_error("no pipe");
        holder_ = ::fork();
        if (holder_ == 0) {
            ::dup2(release[0], STDIN_FILENO);
            ::close(release[1]);
            const std::string command =
                "(echo 'BEGIN EXCLUSIVE; UPDATE meta SET value = value;'; cat) | sqlite3 " + database +
                " > /dev/null";
            ::execlp("sh", "sh", "-c", command.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(release[0]);
        release_ = release[1];
        // sqlite3 takes the lock at once; a moment is plenty.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ~LogHolder() { letGo(); }
    LogHolder(const LogHolder&) = delete;
    LogHolder& operator=(const LogHolder&) = delete;

    void letGo() {
        if (release_ < 0) return;
        ::close(release_);
        release_ = -1;
        int status = 0;
        ::waitpid(holder_, &status, 0);
    }

private:
    pid_t holder_ = -1;
    int release_ = -1;
};

}  // namespace corvalin::testing
