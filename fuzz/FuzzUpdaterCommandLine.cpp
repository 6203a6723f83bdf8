// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzChecks.h"
#include "updater/IntegerText.h"
#include "updater/Updater.h"
#include "updater/UpdaterCommandLine.h"

#include <climits>
#include <cstddef>
#include <cstdint>

// The updater's command line: splitting, the parameters' positions and the process id.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using FuzzChecks::Check;
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    // The input is taken whole as one command line.
    const std::vector<std::string> parameters = updater::UpdaterCommandLine::split(line);

    // Quotes only group: none is left, and quoting every parameter again splits the same way.
    std::string quoted;
    for (const std::string& parameter : parameters) {
        Check(parameter.find('"') == std::string::npos, "no quote left in a parameter");
        // Each parameter is wrapped in quotes and followed by a space. The parameters a and b give
        // "a" "b" with a trailing space.
        quoted += '"' + parameter + "\" ";
    }
    Check(updater::UpdaterCommandLine::split(quoted) == parameters, "quoted parameters split back");

    const auto commandLine = updater::UpdaterCommandLine::fromParameters(parameters);
    // Seven parameters give two components; five or fewer give none.
    Check(commandLine.components.size() == (parameters.size() > 5 ? parameters.size() - 5 : 0),
          "components from the sixth parameter on");
    const auto processId = updater::Updater::parseProcessId(commandLine.processId);
    // The process id must read by the rule and fit 32 bits, or be refused.
    FuzzChecks::CheckInteger(commandLine.processId,
                             processId ? std::optional<long long>(*processId) : std::nullopt, INT_MIN,
                             INT_MAX);
    const auto arguments = updater::Updater::restartArguments(commandLine.applicationParameters);
    // A single space in applicationParameters gives no restart argument. Any other text gives
    // exactly one.
    Check(arguments.size() == (commandLine.applicationParameters == " " ? 0u : 1u), "restart arguments");
    return 0;
}
