// The settings file's cost to the window: a restore (one load, the keys it reads), a save that
// changes the placement, a save of the text the file already holds, and a close as the window
// makes one (the close query's save, then the close handler's save of the same text).
//
//   settings_bench [--rounds R] [FOLDER...]     (default: 200 rounds, $TMPDIR or /tmp)
//
// Each folder gets a file of the window's keys; every figure is the median over the rounds.
#include "settings/IniFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using settings::ProfileFile;

const char* const section = "MAIN";

// The keys and values of a save, as the window writes them.
void writeWindowKeys(ProfileFile& file, int left)
{
    const std::string normal = std::to_string(left) + ",90," + std::to_string(left + 339) + ",350";
    file.writeString(section, "Flags", "0");
    file.writeString(section, "ShowCmd", "1");
    file.writeString(section, "PixelsPerInch", "96");
    file.writeString(section, "MinMaxPos(1024x768)", "-1,-1,-1,-1");
    file.writeString(section, "MinMaxPos", "-1,-1,-1,-1");
    file.writeString(section, "NormPos(1024x768)", normal);
    file.writeString(section, "NormPos", normal);
    file.writeString(section, "Visible", "0");
    file.writeString(section, "lower_Checked", "False");
    file.writeString(section, "upper_Checked", "True");
    file.writeString(section, "atop_Lit", "True");
}

void save(const std::string& path, int left)
{
    ProfileFile file(path);
    writeWindowKeys(file, left);
    file.commit();
}

void restore(const std::string& path)
{
    const ProfileFile file(path);
    int sum = file.readInt(section, "Flags", 0);
    for (const char* key :
         {"MinMaxPos(1024x768)", "NormPos(1024x768)", "lower_Checked", "upper_Checked", "atop_Lit"})
        sum += static_cast<int>(file.readString(section, key, "").size());
    sum += file.readInt(section, "PixelsPerInch", 96);
    if (sum == 0)
        std::puts("");
}

double medianMicroseconds(int rounds, const std::function<void(int)>& step)
{
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        step(round);
        times.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::nth_element(times.begin(), times.begin() + rounds / 2, times.end());
    return times[static_cast<std::size_t>(rounds / 2)];
}

void measure(const std::string& folder, int rounds)
{
    const std::string path = folder + "/settings_bench." + std::to_string(::getpid()) + ".dat";
    save(path, 120);
    const double restoring = medianMicroseconds(rounds, [&](int) { restore(path); });
    const double changing = medianMicroseconds(rounds, [&](int round) { save(path, round % 2); });
    save(path, 120);
    const double unchanged = medianMicroseconds(rounds, [&](int) { save(path, 120); });
    const double closing = medianMicroseconds(rounds, [&](int round) {
        save(path, round % 2);
        save(path, round % 2);
    });
    std::filesystem::remove(path);
    std::printf("%-24s %10.1f %10.1f %10.1f %10.1f\n", folder.c_str(), restoring, changing,
                unchanged, closing);
}

} // namespace

int main(int argc, char** argv)
{
    int rounds = 200;
    std::vector<std::string> folders;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::stoi(argv[++i]));
        else
            folders.push_back(argument);
    }
    if (folders.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        folders.push_back(tmp && *tmp ? tmp : "/tmp");
    }
    std::printf("medians of %d rounds, us\n%-24s %10s %10s %10s %10s\n", rounds, "folder",
                "restore", "save", "same save", "close");
    for (const std::string& folder : folders)
        measure(folder, rounds);
}
