// Reads and sorts a folder of many files the way the file list does, side by side with a
// plain readdir + std::sort of the same folder, and reports the time ratio and the memory the
// list takes above the idle program.
//
//   list_bench [folder]     (without a folder, one of 100,000 files is made in /tmp)

#include "bench/BenchTiming.h"
#include "bench/ProcessMemory.h"
#include "browse/FileList.h"
#include "browse/FileListing.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using bench::median;

constexpr int fileCount = 100'000;
constexpr int rounds = 7;

std::string makeFolder()
{
    char name[] = "/tmp/lettrix-bench-XXXXXX";
    if (!mkdtemp(name))
        std::exit(1);
    const char* stems[] = {"Photo", "report", "Annual Report", "IMG_", "notes", "Scan"};
    const char* suffixes[] = {".JPG", ".txt", ".Doc", ".png", ".pdf", ".TXT"};
    for (int i = 0; i < fileCount; ++i) {
        const std::string path = std::string(name) + "/" + stems[i % 6] + " " +
                                 std::to_string((i * 7919) % fileCount) + suffixes[(i / 6) % 6];
        const int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0)
            close(fd);
    }
    return name;
}

// The floor: the names of the folder, sorted by their bytes.
std::vector<std::string> plainReadAndSort(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

template <typename Work> double seconds(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool ownFolder = argc < 2;
    const std::string folder = ownFolder ? makeFolder() : argv[1];
    char empty[] = "/tmp/lettrix-bench-empty-XXXXXX";
    if (!mkdtemp(empty))
        return 1;

    // The idle program: the list is there and shows an empty folder.
    TFileList list(nullptr);
    list.followFolder(empty);
    plainReadAndSort(folder); // warms the kernel's caches for both sides
    const long idleKb = bench::statusKilobytes("VmRSS");
    bench::resetPeak();
    list.followFolder(folder);
    const long peakKb = bench::statusKilobytes("VmHWM");
    const long heldKb = bench::statusKilobytes("VmRSS");
    const std::size_t listed = list.Items().size();

    // The list reads a folder it moves to in full; read again, it goes over the names it shows.
    const browse::NameOrder order;
    std::vector<double> listTimes, againTimes, floorTimes;
    std::size_t floorCount = 0;
    for (int round = 0; round < rounds; ++round) {
        listTimes.push_back(seconds([&] { browse::readListedFiles(folder, order); }));
        againTimes.push_back(seconds([&] { list.ReloadFiles(); }));
        floorTimes.push_back(seconds([&] { floorCount = plainReadAndSort(folder).size(); }));
    }
    const double listTime = median(listTimes);
    const double floorTime = median(floorTimes);

    std::printf("folder              %s\n", folder.c_str());
    std::printf("files               list %zu, floor %zu\n", listed, floorCount);
    std::printf("list (read+sort)    %.1f ms (median of %d)\n", listTime * 1000, rounds);
    std::printf("read again          %.1f ms (nothing changed)\n", median(againTimes) * 1000);
    std::printf("floor (readdir+sort) %.1f ms\n", floorTime * 1000);
    std::printf("ratio               %.2f x  (goal within 1.5 x)\n", listTime / floorTime);
    std::printf("memory above idle   peak %.1f MB, held %.1f MB  (goal under 40 MB)\n",
                static_cast<double>(peakKb - idleKb) / 1024,
                static_cast<double>(heldKb - idleKb) / 1024);

    list.followFolder("");
    rmdir(empty);
    if (ownFolder) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    return 0;
}
