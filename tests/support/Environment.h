/*
 * Remembers a variable's value before changing it and replays the remembered values backwards at
 * destruction, so one variable may be set several times.
 */
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Sets or clears environment variables for one test and puts them back afterwards.
class Environment {
public:
    void set(const char* name, std::optional<std::string> value)
    {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~Environment()
    {
        // With X at a, set to b and then to c, saved_ holds a, b; going backwards, X ends as a.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

} // namespace testsupport
