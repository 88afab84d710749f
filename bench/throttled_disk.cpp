#include "throttled_disk.h"

#include <fcntl.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "whole_command.h"

namespace corvalin::bench {
namespace {

namespace fs = std::filesystem;

// Room for a log of a million grades and its packs; a sparse file takes only what is written.
constexpr std::uintmax_t kImageBytes = std::uintmax_t{1} << 30;
constexpr std::string_view kGroupPrefix = "corvalin-bench-";

std::runtime_error failure(const std::string& what) {
    return std::runtime_error(what + (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string()));
}

void writeSetting(const fs::path& file, const std::string& value) {
    errno = 0;
    std::ofstream out(file);
    out << value << std::flush;
    if (!out) throw failure("cannot write \"" + value + "\" to " + file.string());
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// The block I/O controller that is mounted: its root, and whether it is cgroup v2's.
struct BlockIoGroups {
    fs::path root;
    bool v2 = false;
};

// Whether `word` is one of the words of a list separated by commas or blanks.
bool hasWord(std::string list, const std::string& word) {
    std::replace(list.begin(), list.end(), ',', ' ');
    std::istringstream words(list);
    for (std::string next; words >> next;) {
        if (next == word) return true;
    }
    return false;
}

std::optional<BlockIoGroups> blockIoGroups() {
    std::ifstream mounts("/proc/mounts");
    std::optional<BlockIoGroups> v2;
    for (std::string device, point, type, options, rest; mounts >> device >> point >> type >> options;) {
        std::getline(mounts, rest);
        if (type == "cgroup" && hasWord(options, "blkio")) return BlockIoGroups{point, false};
        if (type == "cgroup2" && hasWord(readAll(fs::path(point) / "cgroup.controllers"), "io"))
            v2 = BlockIoGroups{point, true};
    }
    return v2;
}

// A free loop device with `image` behind it.
std::string attachLoop(const fs::path& image) {
    const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    if (control < 0) throw failure("no loop devices (/dev/loop-control)");
    const int number = ::ioctl(control, LOOP_CTL_GET_FREE);
    ::close(control);
    if (number < 0) throw failure("no free loop device");
    const std::string device = "/dev/loop" + std::to_string(number);
    const int loop = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
    const int backing = ::open(image.c_str(), O_RDWR | O_CLOEXEC);
    const bool attached = loop >= 0 && backing >= 0 && ::ioctl(loop, LOOP_SET_FD, backing) == 0;
    if (backing >= 0) ::close(backing);
    if (loop >= 0) ::close(loop);
    if (!attached) throw failure("cannot attach " + image.string() + " to " + device);
    return device;
}

// The loop device lets go of its image by itself once the file system on it is unmounted, even
// when this program is stopped before it can.
void detachWhenUnmounted(const std::string& device) {
    const int loop = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
    loop_info64 status{};
    bool set = loop >= 0 && ::ioctl(loop, LOOP_GET_STATUS64, &status) == 0;
    status.lo_flags |= LO_FLAGS_AUTOCLEAR;
    set = set && ::ioctl(loop, LOOP_SET_STATUS64, &status) == 0;
    if (loop >= 0) ::close(loop);
    if (!set) throw failure("cannot have " + device + " let go of its image when unmounted");
}

void detachLoop(const std::string& device) {
    const int loop = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
    if (loop < 0) return;
    ::ioctl(loop, LOOP_CLR_FD, 0);
    ::close(loop);
}

// What a signal that stops the benchmark undoes, made ready beforehand, since its handler may
// only make system calls: this process out of the control group, the file system unmounted (the
// loop device then lets go by itself), the image removed.
struct SignalUndo {
    std::string rootProcesses;
    std::string mountPoint;
    std::string image;
    std::string processId;
};
SignalUndo signalUndo;
volatile std::sig_atomic_t undoArmed = 0;
constexpr std::array<int, 4> kStoppingSignals = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

void undoAndStop(int signal) {
    if (undoArmed != 0) {
        const int processes = ::open(signalUndo.rootProcesses.c_str(), O_WRONLY | O_CLOEXEC);
        if (processes >= 0) {
            static_cast<void>(::write(processes, signalUndo.processId.data(), signalUndo.processId.size()));
            ::close(processes);
        }
        ::umount2(signalUndo.mountPoint.c_str(), MNT_DETACH);
        ::unlink(signalUndo.image.c_str());
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void undoOnSignals(bool armed) {
    undoArmed = armed ? 1 : 0;
    for (const int signal : kStoppingSignals) ::signal(signal, armed ? undoAndStop : SIG_DFL);
}

// Removes the control groups that runs stopped by a signal left behind, empty by now.
void removeLeftGroups(const fs::path& root) {
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(root, ignored)) {
        if (entry.path().filename().string().starts_with(kGroupPrefix)) ::rmdir(entry.path().c_str());
    }
}

}  // namespace

ThrottledDisk::ThrottledDisk(const fs::path& folder, int writesPerSecond)
    : image_(folder / "disk.img"), mountPoint_(folder / "disk") {
    if (::geteuid() != 0)
        throw std::runtime_error("a throttled disk needs root (a loop device, mount, cgroups)");
    const std::optional<BlockIoGroups> groups = blockIoGroups();
    if (!groups) throw std::runtime_error("no block I/O controller is mounted (cgroup v1 blkio or v2 io)");
    try {
        std::ofstream(image_).close();
        fs::resize_file(image_, kImageBytes);
        loopDevice_ = attachLoop(image_);
        if (runCommand("mkfs.ext4", {"-q", loopDevice_}).status != 0)
            throw std::runtime_error("mkfs.ext4 cannot make a file system on " + loopDevice_);
        fs::create_directories(mountPoint_);
        errno = 0;
        if (::mount(loopDevice_.c_str(), mountPoint_.c_str(), "ext4", 0, nullptr) != 0)
            throw failure("cannot mount " + loopDevice_);
        mounted_ = true;
        detachWhenUnmounted(loopDevice_);

        struct stat device {};
        if (::stat(loopDevice_.c_str(), &device) != 0) throw failure("cannot stat " + loopDevice_);
        const std::string numbers =
            std::to_string(major(device.st_rdev)) + ":" + std::to_string(minor(device.st_rdev));
        rootGroup_ = groups->root;
        removeLeftGroups(rootGroup_);
        group_ = rootGroup_ / (std::string(kGroupPrefix) + std::to_string(::getpid()));
        if (groups->v2) writeSetting(rootGroup_ / "cgroup.subtree_control", "+io");
        errno = 0;
        if (!fs::create_directory(group_)) throw failure("cannot make the control group " + group_.string());
        const std::string setting = groups->v2 ? numbers + " wiops=" + std::to_string(writesPerSecond)
                                               : numbers + " " + std::to_string(writesPerSecond);
        const char* file = groups->v2 ? "io.max" : "blkio.throttle.write_iops_device";
        writeSetting(group_ / file, setting);
        how_ = std::string(groups->v2 ? "cgroup v2 " : "cgroup v1 ") + file + " " + setting;
        signalUndo = {(rootGroup_ / "cgroup.procs").string(), mountPoint_.string(), image_.string(),
                      std::to_string(::getpid())};
        undoOnSignals(true);
    } catch (...) {
        undo();
        throw;
    }
}

ThrottledDisk::~ThrottledDisk() { undo(); }

void ThrottledDisk::throttle(pid_t process) const {
    writeSetting(group_ / "cgroup.procs", std::to_string(process));
}

void ThrottledDisk::release(pid_t process) const {
    writeSetting(rootGroup_ / "cgroup.procs", std::to_string(process));
}

void ThrottledDisk::undo() noexcept {
    undoOnSignals(false);
    std::error_code ignored;
    if (!group_.empty() && fs::exists(group_, ignored)) {
        std::istringstream processes(readAll(group_ / "cgroup.procs"));
        for (std::string process; processes >> process;) {
            std::ofstream(rootGroup_ / "cgroup.procs") << process << std::flush;
        }
        ::rmdir(group_.c_str());
    }
    if (mounted_) ::umount2(mountPoint_.c_str(), MNT_DETACH);
    mounted_ = false;
    if (!loopDevice_.empty()) detachLoop(loopDevice_);
    loopDevice_.clear();
    fs::remove(mountPoint_, ignored);
    fs::remove(image_, ignored);
}

}  // namespace corvalin::bench
