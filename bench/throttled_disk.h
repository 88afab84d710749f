#pragma once

// A small file system on a loop device whose writes are held to a number a second, as a slow
// SD card or a network disk holds them, for the processes moved into its control group. It needs
// root, the loop driver, mkfs.ext4 and the block I/O controller of cgroup v1 (blkio) or v2 (io).

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>

namespace corvalin::bench {

class ThrottledDisk {
public:
    // Makes and mounts it in `folder`, throttled to `writesPerSecond` write requests. Throws
    // std::runtime_error saying what this machine cannot do; what was made is undone.
    ThrottledDisk(const std::filesystem::path& folder, int writesPerSecond);
    // Moves every process back out of the control group, unmounts and detaches it.
    ~ThrottledDisk();
    ThrottledDisk(const ThrottledDisk&) = delete;
    ThrottledDisk& operator=(const ThrottledDisk&) = delete;

    const std::filesystem::path& mountPoint() const { return mountPoint_; }
    // Whose writes to it are throttled from now on: this process, and what it starts after.
    void throttle(pid_t process) const;
    // Moves the process back to the root of the control groups.
    void release(pid_t process) const;
    // How the throttle is set: "cgroup v1 blkio.throttle.write_iops_device 7:0 20".
    const std::string& how() const { return how_; }

private:
    void undo() noexcept;

    std::filesystem::path image_;
    std::filesystem::path mountPoint_;
    std::string loopDevice_;
    bool mounted_ = false;
    std::filesystem::path group_;  // the control group made for it
    std::filesystem::path rootGroup_;
    std::string how_;
};

}  // namespace corvalin::bench
