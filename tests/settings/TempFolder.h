#pragma once

#include <QTemporaryDir>

#include <fstream>
#include <iterator>
#include <string>

// A fresh folder per test, with helpers to put a file there and read it back byte for byte.
class TempFolder {
public:
    std::string path(const std::string& name) const
    {
        return dir_.path().toStdString() + "/" + name;
    }
    std::string folder() const { return dir_.path().toStdString(); }

    static void writeFile(const std::string& file, const std::string& content)
    {
        std::ofstream(file, std::ios::binary) << content;
    }
    static std::string readFile(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    QTemporaryDir dir_;
};
