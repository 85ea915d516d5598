// Steps 1 and 4 through the engine, as the user runs them for an HDP table
// once the data file was rebuilt through its HED table: step 1 lists the
// table and writes its relink list, step 4 patches the NEW- copy.
#pragma once

#include <string>

namespace hdpfixture {

// "" when both steps succeed, else the first failure's message. The folder
// ends with '/' and holds the big file and the table file.
std::string RunListAndPatchSteps(const std::string& plugin, const std::string& folder, const std::string& bigName,
                                 const std::string& tableName);

} // namespace hdpfixture
