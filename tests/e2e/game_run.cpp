// The scripted-run fixture for the end-to-end tests.
#include "game_run.h"

#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zr::test {

// Keeps only the lines that begin with '{', which are the print lines; all other output is dropped
// and the order is kept.
std::vector<std::string> RunResult::prints() const {
    std::vector<std::string> lines;
    std::istringstream stream(output);
    std::string line;
    while (std::getline(stream, line)) {
        if (!line.empty() && line.front() == '{') lines.push_back(line);
    }
    return lines;
}

// Uses the throwing parse, so a line that starts with '{' but is not valid JSON throws into the
// test instead of being skipped.
std::vector<nlohmann::json> RunResult::printJson() const {
    std::vector<nlohmann::json> parsed;
    for (const std::string& line : prints()) parsed.push_back(nlohmann::json::parse(line));
    return parsed;
}

std::string RunResult::tail() const {
    // Returns the last 2000 characters, or the whole output when it is shorter; 2500 characters of
    // output give characters 500 to 2499.
    return output.size() > 2000 ? output.substr(output.size() - 2000) : output;
}

// The menu name must match exactly, and the first menu with that name that holds the button
// decides. A print without "menus" walks an empty array and gives -1.
int buttonEnabled(const nlohmann::json& print, const std::string& menu, int number) {
    for (const nlohmann::json& m : print.value("menus", nlohmann::json::array())) {
        if (m["name"] != menu) continue;
        for (const nlohmann::json& b : m["buttons"]) {
            if (b["n"] == number) return b["enabled"].get<int>();
        }
    }
    return -1;
}

int jsonInt(const std::string& line, const std::string& field, int fallback) {
    // The pattern allows no space after the colon, so it matches compact output such as "state":4
    // but not "state": 4.
    const std::regex pattern("\"" + field + "\":(-?[0-9]+)");
    std::smatch match;
    // Only the first match in the line counts, so {"state":3,"ride":{"state":2}} gives 3 for
    // "state".
    return std::regex_search(line, match, pattern) ? std::stoi(match[1].str()) : fallback;
}

bool jsonPair(const std::string& line, const std::string& field, float pair[2]) {
    // Each number is a run of digits, '-', '.' and 'e', so "cursor":[12.5,-3] fills 12.5 and -3; a
    // space after the comma makes it fail and leaves pair untouched.
    const std::regex pattern("\"" + field + "\":\\[([-0-9.e]+),([-0-9.e]+)\\]");
    std::smatch match;
    if (!std::regex_search(line, match, pattern)) return false;
    pair[0] = std::stof(match[1].str());
    pair[1] = std::stof(match[2].str());
    return true;
}

int buttonHover(const std::string& line, int number) {
    // Matches only when "n", "enabled" and "hover" come in that order with no spaces; the comma
    // after the number keeps button 1 from matching button 12.
    const std::regex pattern("\\{\"n\":" + std::to_string(number) + ",\"enabled\":[0-9]+,\"hover\":([0-9]+)");
    std::smatch match;
    return std::regex_search(line, match, pattern) ? std::stoi(match[1].str()) : -1;
}

bool buttonRect(const std::string& line, int number, float rect[4]) {
    // [^}]* lets other fields sit between "n" and "rect" but cannot cross a '}', so the rect must
    // be in the same button object and a later button's rect is never taken.
    const std::regex pattern("\\{\"n\":" + std::to_string(number) +
                             ",[^}]*\"rect\":\\[([-0-9.e]+),([-0-9.e]+),([-0-9.e]+),([-0-9.e]+)\\]");
    std::smatch match;
    if (!std::regex_search(line, match, pattern)) return false;
    for (int i = 0; i < 4; ++i) rect[i] = std::stof(match[i + 1].str());
    return true;
}

// The data tree is generated once per test program and shared (read-only)
// by every run through a link in its own folder.
const std::string& sharedData() {
    // CTest generates it once for all the end-to-end tests.
    if (const char* prepared = std::getenv("ZEPHYRAIL_E2E_DATA")) {
        // A folder named in the environment is used only when it already holds setup.bin;
        // otherwise the generator fills a temporary folder. The statics fix the result for the
        // whole test program.
        static const std::string path = prepared;
        if (std::filesystem::exists(path + "/setup.bin")) return path;
    }
    static TempFolder folder;
    // The lambda runs once, on the first call; the generator's output is discarded and only a zero
    // exit status counts as success.
    static const bool generated = [] {
        const std::string generate = std::string(ZEPHYRAIL_ASSETS_EXE) + " " + folder.file("data") + " >/dev/null";
        return std::system(generate.c_str()) == 0;
    }();
    // An empty path means the generator failed, and GameRun::SetUp asserts on it.
    static const std::string path = generated ? folder.file("data") : std::string();
    return path;
}

// Walks relative one part at a time. At each level it links every shared entry except the next
// part. For example, "images/panel/panel pos.png" links all of data except images, all of images
// except panel, and all of panel except the file.
bool mirrorData(const std::string& folder, const std::string& relative) {
    namespace stdfs = std::filesystem;
    std::error_code error;
    stdfs::path from = sharedData();
    stdfs::path to = stdfs::path(folder) / "data";
    stdfs::create_directory(to, error);
    const stdfs::path whole(relative);
    const std::vector<stdfs::path> parts(whole.begin(), whole.end());
    // The first filesystem error ends the walk and becomes the false return.
    for (size_t i = 0; i < parts.size() && !error; ++i) {
        for (const auto& entry : stdfs::directory_iterator(from, error)) {
            if (entry.path().filename() != parts[i]) {
                // The links point into the shared tree, so the run reads the generated files
                // without copying them.
                stdfs::create_symlink(entry.path(), to / entry.path().filename(), error);
            }
        }
        from /= parts[i];
        to /= parts[i];
        // The last part is neither linked nor created, so the caller can write its own file or
        // folder there.
        if (i + 1 < parts.size()) stdfs::create_directory(to, error);
    }
    return !error;
}

void GameRun::SetUp() {
    // sharedData is empty only when the generation failed.
    ASSERT_FALSE(sharedData().empty()) << "the generator failed";
    std::error_code error;
    // By default the whole data folder is a single link to the shared tree; ownMaps replaces it.
    std::filesystem::create_directory_symlink(sharedData(), folder_.file("data"), error);
    ASSERT_FALSE(error) << error.message();
}

void GameRun::ownMaps() {
    std::error_code error;
    // This removes only the link made in SetUp, not the shared tree. The mirror built next leaves
    // maps out, and maps is then created empty.
    std::filesystem::remove(folder_.file("data"), error);
    ASSERT_TRUE(mirrorData(folder_.path(), "maps"));
    std::filesystem::create_directory(folder_.file("data/maps"), error);
    ASSERT_FALSE(error) << error.message();
}

RunResult GameRun::run(const std::string& script, const std::string& options) {
    // The temporary stream is closed at the end of this statement, so the script is on disk before
    // the game starts.
    std::ofstream(folder_.file("test.script")) << script;
    return runWith(options + " --script test.script");
}

RunResult GameRun::runWith(const std::string& arguments) {
    // The shell first changes into the run's folder, so ./data paths resolve there. The offscreen
    // and null drivers keep the game headless, and 2>&1 merges standard error into the output.
    const std::string command = "cd " + folder_.path() + " && SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null " +
                                ZEPHYRAIL_EXE + " " + arguments + " 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    // A failed popen gives empty output and exitCode -1.
    if (!pipe) return result;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) result.output += buffer;
    // pclose waits for the game to end; a game killed by a signal reports -1.
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool GameRun::readShot(const std::string& name, engine::Image* image) const {
    return engine::readPng(folder_.file(name), image);
}

void GameRun::keepArtefact(const std::string& shot, const std::string& name) const {
    std::error_code error;
    std::filesystem::create_directories(ZEPHYRAIL_ARTEFACTS_DIR, error);
    // Errors are swallowed, so a missing shot leaves no artefact without failing the test.
    std::filesystem::copy_file(folder_.file(shot), std::string(ZEPHYRAIL_ARTEFACTS_DIR) + "/" + name,
                               std::filesystem::copy_options::overwrite_existing, error);
}

// Averages R, G and B over all pixels and ignores alpha, giving 0 to 255. A 2x1 image with one
// white and one black pixel gives 765 / 6 = 127.5; an empty image gives 0.
double GameRun::meanBrightness(const engine::Image& image) {
    double total = 0.0;
    for (size_t i = 0; i < image.rgba.size(); i += 4) total += image.rgba[i] + image.rgba[i + 1] + image.rgba[i + 2];
    return image.empty() ? 0.0 : total / (static_cast<double>(image.width) * image.height * 3.0);
}

// toGame carries commands to the child's standard input and fromGame carries its standard output
// back. On any failure in and out stay null and ok() is false.
GameSession::GameSession(const std::string& folder, const std::vector<std::string>& arguments) {
    int toGame[2];
    int fromGame[2];
    if (pipe(toGame) != 0) return;
    if (pipe(fromGame) != 0) {
        close(toGame[0]);
        close(toGame[1]);
        return;
    }
    pid_ = fork();
    // In the child, all four pipe ends are closed after dup2, so the game sees end of input once
    // the parent closes its writer.
    if (pid_ == 0) {
        dup2(toGame[0], 0);
        dup2(fromGame[1], 1);
        for (int fd : {toGame[0], toGame[1], fromGame[0], fromGame[1]}) close(fd);
        // Exit code 127 from the child reaches the test through finish().
        if (chdir(folder.c_str()) != 0) _exit(127);
        // What the game says besides its prints (a failed line) is kept.
        if (FILE* errors = std::fopen("game.err", "w")) dup2(fileno(errors), 2);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        std::vector<const char*> argv = {ZEPHYRAIL_EXE, "--script", "-"};
        for (const std::string& argument : arguments) argv.push_back(argument.c_str());
        argv.push_back(nullptr);
        // execv returns only on failure.
        execv(ZEPHYRAIL_EXE, const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    // The parent closes the child's ends, so reading out_ reaches end of file once the game exits.
    close(toGame[0]);
    close(fromGame[1]);
    if (pid_ < 0) {
        close(toGame[1]);
        close(fromGame[0]);
        return;
    }
    // in_ and out_ now own the remaining descriptors, and finish closes them.
    in_ = fdopen(toGame[1], "w");
    out_ = fdopen(fromGame[0], "r");
}

GameSession::~GameSession() {
    // Quits and reaps a game that is still running, so a test that fails early leaves no process
    // behind.
    finish();
}

void GameSession::send(const std::string& line) {
    if (!in_) return;
    // Flushing at once makes the game see the command before the caller waits for its reply.
    std::fputs((line + "\n").c_str(), in_);
    std::fflush(in_);
}

// Skips output lines until one starts with '{' and parses it without throwing. Invalid JSON gives
// a discarded value, and end of stream gives null; neither is an object.
nlohmann::json GameSession::print() {
    send("print");
    std::string line;
    char buffer[1 << 14];
    while (out_ && std::fgets(buffer, sizeof buffer, out_)) {
        line += buffer;
        if (line.back() != '\n') continue;  // a long line comes in several pieces
        if (line.front() == '{') return nlohmann::json::parse(line, nullptr, false);
        line.clear();
    }
    return nullptr;
}

int GameSession::finish() {
    // After the first call pid_ is -1, so later calls, including the destructor's, do nothing and
    // return -1.
    if (pid_ <= 0) return -1;
    send("quit");
    // Closing the input after "quit" also gives the game end of input.
    if (in_) std::fclose(in_);
    if (out_) std::fclose(out_);
    in_ = out_ = nullptr;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    // A game ended by a signal reports -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace zr::test
