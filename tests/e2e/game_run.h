// Runs the real game binary on a freshly generated data folder with a
// script, headless, and gives the test its output and screenshots.
#pragma once

#include "../support/temp_folder.h"
#include "engine/image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

namespace zr::test {

struct RunResult {
    int exitCode = -1;
    std::string output;

    // The print lines (JSON), in order.
    std::vector<std::string> prints() const;
    // The same, parsed.
    std::vector<nlohmann::json> printJson() const;
    // The end of the output, where a failed line is reported.
    std::string tail() const;
};

// The enabled flag (0 or 1) of button n of a menu in a parsed print, or -1
// when the menu or the button is not shown.
int buttonEnabled(const nlohmann::json& print, const std::string& menu, int number);

// An integer field of a JSON line ("state", "phase"...): the first match.
int jsonInt(const std::string& line, const std::string& field, int fallback = -9999);
// A two-number array field ("cursor": [x, y]).
bool jsonPair(const std::string& line, const std::string& field, float pair[2]);
// The hover flag of button n in the printed menus, or -1.
int buttonHover(const std::string& line, int number);
// The rectangle of button n (virtual units, top-left origin), or false.
bool buttonRect(const std::string& line, int number, float rect[4]);

// The game driven line by line over its standard input (--script -): a
// test that steers by what the game reports sends a command, asks for a
// print and decides the next command from it.
class GameSession {
public:
    // Starts the game in folder (its standard error goes to game.err
    // there), with more arguments if given; ok() tells whether it started.
    explicit GameSession(const std::string& folder, const std::vector<std::string>& arguments = {});
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    bool ok() const { return in_ && out_; }
    void send(const std::string& line);
    // Runs "print" and returns its JSON (null when the game has ended).
    nlohmann::json print();
    // Ends the game ("quit") and returns its exit code.
    int finish();
    // The game's process id.
    int pid() const { return pid_; }

private:
    FILE* in_ = nullptr;   // the game's standard input
    FILE* out_ = nullptr;  // its standard output
    int pid_ = -1;
};

// The generated data folder the runs share.
const std::string& sharedData();
// Makes folder/data of links to the shared data, with real folders only on
// the way to `relative` (a path in the data, '/' between its parts), which
// is left out for the caller to put its own version there.
bool mirrorData(const std::string& folder, const std::string& relative);

class GameRun : public ::testing::Test {
public:
    std::string fileOf(const std::string& name) const { return folder_.file(name); }

protected:
    void SetUp() override;
    // A data folder of the run's own whose maps folder (empty) is not the
    // shared one: the shared data's other entries are linked in.
    void ownMaps();
    RunResult run(const std::string& script, const std::string& options = "");
    // The game with these arguments (no script), in the run's folder.
    RunResult runWith(const std::string& arguments);
    std::string file(const std::string& name) const { return folder_.file(name); }
    bool readShot(const std::string& name, engine::Image* image) const;
    // Copies a screenshot where ./test keeps its artefacts.
    void keepArtefact(const std::string& shot, const std::string& name) const;
    static double meanBrightness(const engine::Image& image);

    TempFolder folder_;
};

}  // namespace zr::test
