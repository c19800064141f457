#pragma once
// A process locale with "," as decimal point, for tests that stored numbers do not depend on it.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace testing_support {

// Makes a locale whose decimal separator is "," current for LC_NUMERIC while it lives: an
// installed one if there is one, otherwise one compiled into a temp folder with localedef.
class CommaLocale {
public:
    CommaLocale() {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8"}) {
            if (Activate(name)) return;
        }
        folder_ = std::filesystem::temp_directory_path() / ("comma-locale-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        const std::filesystem::path source = folder_ / "comma.src";
        if (FILE* f = std::fopen(source.c_str(), "w")) {
            std::fputs("LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\nEND LC_NUMERIC\n", f);
            std::fclose(f);
        }
        const std::string command = "localedef -c -i '" + source.string() + "' -f UTF-8 '" +
                                    (folder_ / "xx_XX.UTF-8").string() + "' >/dev/null 2>&1";
        [[maybe_unused]] const int rc = std::system(command.c_str());  // warns of missing categories
        if (const char* old = std::getenv("LOCPATH")) oldLocPath_ = old;
        ::setenv("LOCPATH", folder_.c_str(), 1);
        Activate("xx_XX.UTF-8");
    }
    ~CommaLocale() {
        std::setlocale(LC_NUMERIC, "C");
        if (!folder_.empty()) {
            if (oldLocPath_)
                ::setenv("LOCPATH", oldLocPath_->c_str(), 1);
            else
                ::unsetenv("LOCPATH");
            std::error_code ec;
            std::filesystem::remove_all(folder_, ec);
        }
    }
    bool Active() const { return active_; }

private:
    bool Activate(const char* name) {
        if (!std::setlocale(LC_NUMERIC, name)) return false;
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
        active_ = std::string(buffer) == "1,5";
        if (!active_) std::setlocale(LC_NUMERIC, "C");
        return active_;
    }

    bool active_ = false;
    std::filesystem::path folder_;
    std::optional<std::string> oldLocPath_;
};

}  // namespace testing_support
