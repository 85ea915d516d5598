/*
 * Patches the directory records of an already rebuilt image and closes it, with the format
 * supplying the checks and the finishing step. The image is opened for patching first and read
 * through a second handle to settle the rebuild shape. Only then do the relink patches and the
 * optional closeImage run.
 */
#include "DiscImageShell.h"

#include "ImageTail.h"

#include "BinaryFile.h"
#include "PluginFailure.h"
#include "PluginFileNames.h"
#include "WorkFiles.h"

namespace kelvo::disc {

void ShrinkDiscImage(const DiscImageFormat& format, const PluginDescriptor& plugin, const PluginArguments& arguments)
{
    if (arguments.bigName.empty())
        Fail("Code 400a - Error No BigFile Selected ");
    const DerivedFileNames paths = DerivePluginFileNames(plugin, arguments);
    const std::string& path = paths.newPatched;
    BinaryFile image;
    std::uint64_t size = 0;
    if (WorkFileProblem problem; !OpenWorkPatchTarget(path, image, size, problem))
        FailOpening("Code 401 - Error Opening %s", path, problem);
    // A copy, because the mark found below is stored in it and format is const.
    RebuildShape shape = format.rebuild;
    if (format.rebuiltHoldsMarks || format.readRebuilt) {
        InputFile rebuilt;
        if (!rebuilt.Open(path))
            Fail(format.notRebuiltDisc, path.c_str());
        if (format.rebuiltHoldsMarks) {
            const std::optional<std::size_t> mark = FirstHeld(rebuilt, format.marks, shape.relink.volumeBase);
            if (!mark)
                Fail(format.notRebuiltDisc, path.c_str());
            shape.mark = *mark;
        }
        if (format.readRebuilt && !format.readRebuilt(rebuilt, shape))
            Fail(format.notRebuiltDisc, path.c_str());
    }

    // The layout comes from shape, not from format.rebuild, so the patcher works with what the
    // checks above settled.
    const RelinkRequest request{
        .newFile = path, .relinkList = paths.relinkList, .lbaIndex = paths.lbaIndex, .layout = shape.relink};
    const std::vector<std::uint64_t> descriptors = PatchRelinkedFiles(image, request);
    CloseRebuiltImage(image, path);
    if (format.closeImage)
        format.closeImage(path, descriptors, shape);
}

} // namespace kelvo::disc
