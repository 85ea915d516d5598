#include "FileNames.h"

#include "LbaList.h"

std::string ListSuffixOrDefault(std::string_view trailerSuffix)
{
    return trailerSuffix.empty() ? std::string(kDefaultListSuffix) : std::string(trailerSuffix);
}

std::string LbaListPath(const std::string& folder, const std::string& name, const std::string& suffix)
{
    return folder + name + ListSuffixOrDefault(suffix);
}

std::string LbaIndexPath(const std::string& folder, const std::string& name)
{
    return folder + name + kIndexExtension;
}

std::string RelinkListPath(const std::string& folder, const std::string& name, const std::string& suffix)
{
    return folder + name + kRelinkInfix + ListSuffixOrDefault(suffix);
}

std::string NewFilePath(const std::string& folder, const std::string& name)
{
    return folder + kNewFilePrefix + name;
}

std::string ExtractionFolderPath(const std::string& folder, const std::string& name)
{
    return folder + "@" + name + "/";
}

DerivedFileNames DeriveFileNames(const FileNameChoice& choice)
{
    DerivedFileNames names;
    const std::string bigFolder(choice.bigFolder), bigName(choice.bigName);
    const std::string tableFolder(choice.tableFolder), tableName(choice.tableName);
    const bool oneFile = choice.openMode == 1;
    const bool listsAfterTable = choice.openMode == 2;

    names.bigFile = bigFolder + bigName;
    names.tableFile = tableFolder + tableName;
    names.mainInput = oneFile ? names.bigFile : names.tableFile;
    names.listFolder = listsAfterTable ? tableFolder : bigFolder;
    names.listName = listsAfterTable ? tableName : bigName;
    names.listSuffix = ListSuffixOrDefault(choice.listSuffix);

    const std::size_t dot = bigName.rfind('.');
    names.stem = dot == std::string::npos ? bigName : bigName.substr(0, dot);
    names.extension = dot == std::string::npos ? std::string() : bigName.substr(dot + 1);
    const std::string dotExtension = dot == std::string::npos ? std::string() : "." + names.extension;
    names.layerOne = oneFile && names.listSuffix == kLayerOneListSuffix;

    // GAME.ISO's second layer: GAMEL1.ISO.tqx and NEW-GAMEL1.ISO.
    const std::string layerOneName = names.stem + "L1" + dotExtension;
    names.lbaList = LbaListPath(names.listFolder, names.listName, names.listSuffix);
    names.relinkList = RelinkListPath(names.listFolder, names.listName, names.listSuffix);
    names.lbaIndex = names.layerOne ? LbaIndexPath(bigFolder, layerOneName) : LbaIndexPath(names.listFolder, names.listName);
    names.newBigFile = names.layerOne ? NewFilePath(bigFolder, layerOneName) : NewFilePath(bigFolder, bigName);
    names.newPatched = oneFile ? names.newBigFile : NewFilePath(tableFolder, tableName);
    names.extractFolder = ExtractionFolderPath(bigFolder, bigName);
    return names;
}

bool PartFileName(const DerivedFileNames& names, std::uint32_t part, std::string& partName)
{
    if (names.stem.empty())
        return false;
    partName = names.stem;
    partName.pop_back();
    partName += std::to_string(part);
    if (!names.extension.empty())
        partName += "." + names.extension;
    return true;
}
