/*
 * Appends analytics lines to one file in a data folder, has the folder persisted after each write,
 * and reads the lines back in file order.
 */
#include "services/BrowserAnalyticsWrapper.h"

#include <fstream>
#include <stdexcept>

#include "engine/platform/DataFolder.h"

namespace Ovelto::HyperCasual {

BrowserAnalyticsWrapper::BrowserAnalyticsWrapper() : BrowserAnalyticsWrapper(engine::DataFolder::Default().Path()) {}

BrowserAnalyticsWrapper::BrowserAnalyticsWrapper(std::filesystem::path folder) : _file(std::move(folder) / FileName) {}

void BrowserAnalyticsWrapper::Record(const std::string& line) {
    // ReadBack splits the file at line feeds, so a record with one inside would come back as two.
    if (line.find_first_of("\r\n") != std::string::npos)
        throw std::invalid_argument("BrowserAnalyticsWrapper: a recorded line must not hold a line break");
    {
        std::ofstream out(_file, std::ios::app | std::ios::binary);
        if (out) out << line << '\n';
        // This one test also covers a failed open, since the stream is then still in its failed
        // state.
        if (!out) throw std::runtime_error("BrowserAnalyticsWrapper: cannot write " + _file.string());
    }
    // A page can be closed at any moment: each line goes to the browser's storage now.
    engine::DataFolder::Persist();
}

std::vector<std::string> BrowserAnalyticsWrapper::ReadBack() const {
    std::vector<std::string> lines;
    std::ifstream in(_file, std::ios::binary);
    // A missing file ends the loop at once and gives an empty list. Blank lines are dropped, so a
    // recorded empty string does not come back.
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace Ovelto::HyperCasual
