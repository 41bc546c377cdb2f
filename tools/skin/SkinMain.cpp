// velmora-skin: draws the plug-in's skin and the overlay kit's images as PNG files, or a preview
// of the assembled surface. Runs without a display.

#include "FileWrite.h"
#include "SkinArt.h"

#include "ui/VlmLayout.h"

#include <iostream>

namespace
{
    int usage()
    {
        std::cerr << "usage: velmora-skin [--fonts DIR] --skin DIR --context DIR\n"
                     "       velmora-skin [--fonts DIR] --preview OUT.png [--area X,Y,W,H] [--scale S]\n"
                     "       velmora-skin --icons DIR --sizes N,N,...\n"
                     "  --fonts    folder with SpaceGrotesk-Medium.ttf, -Bold.ttf and -Regular.ttf\n"
                     "             (default: the ones the build fetched, " VELMORA_BUILD_FONT_DIR ")\n"
                     "  --skin     writes the plate and its overlays (two pixels per unit)\n"
                     "  --context  writes the overlay kit's panel and button images\n"
                     "  --icons    writes the application's icon as velmora-N.png for each of the --sizes\n"
                     "  --preview  the plate with every latched and lit state and sample lettering,\n"
                     "             the whole "
                  << vlm::ui::layout::canvasWidth << " x " << vlm::ui::layout::canvasHeight
                  << " canvas at 100 % unless --area and --scale say otherwise\n";
        return 2;
    }

    juce::Typeface::Ptr loadFace (const juce::File& file)
    {
        juce::MemoryBlock data;
        if (! file.loadFileAsData (data))
            return nullptr;
        return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    }

    /** Writes the image whole or not at all; says on stderr why it could not. */
    bool writePng (const juce::Image& image, const juce::File& file)
    {
        const auto problem = FileWrite::throughTemporary (file,
                                                          [&image] (juce::OutputStream& out) {
            return juce::PNGImageFormat().writeImageToStream (image, out) ? juce::Result::ok()
                                                                          : juce::Result::fail ("the PNG encoder failed");
        });

        if (problem.isNotEmpty())
            std::cerr << "velmora-skin: " << problem << "\n";

        return problem.isEmpty();
    }

    bool writeAll (const std::vector<skinart::Layer>& layers, const juce::File& dir)
    {
        if (const auto made = dir.createDirectory(); made.failed())
        {
            std::cerr << "velmora-skin: cannot create " << dir.getFullPathName() << ": " << FileWrite::reason (dir, made).toStdString()
                      << "\n";
            return false;
        }

        for (const auto& layer : layers)
            if (! writePng (layer.image, dir.getChildFile (layer.name + ".png")))
                return false;

        return true;
    }
}

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    const auto option = [&] (const char* name) -> juce::String
    {
        const auto i = args.indexOf (name);
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : juce::String();
    };

    // Relative paths are taken from the folder the tool runs in; without --fonts, the faces are the
    // ones the build fetched, wherever the tool runs from.
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    // The icon has no lettering, so it needs no typefaces.
    if (const auto iconDir = option ("--icons"); iconDir.isNotEmpty())
    {
        std::vector<skinart::Layer> icons;
        for (const auto& size : juce::StringArray::fromTokens (option ("--sizes"), ",", ""))
        {
            if (! size.containsOnly ("0123456789") || size.getIntValue() < 16 || size.getIntValue() > 1024)
                return usage();

            icons.push_back ({ "velmora-" + size, skinart::appIcon (size.getIntValue()) });
        }

        if (icons.empty())
            return usage();

        return writeAll (icons, cwd.getChildFile (iconDir)) ? 0 : 1;
    }

    if (args.contains ("--fonts") && option ("--fonts").isEmpty())
        return usage();

    const auto fonts = option ("--fonts").isNotEmpty() ? cwd.getChildFile (option ("--fonts")) : juce::File (VELMORA_BUILD_FONT_DIR);
    skinart::Faces faces { loadFace (fonts.getChildFile ("SpaceGrotesk-Medium.ttf")),
                           loadFace (fonts.getChildFile ("SpaceGrotesk-Bold.ttf")),
                           loadFace (fonts.getChildFile ("SpaceGrotesk-Regular.ttf")) };

    if (faces.medium == nullptr || faces.bold == nullptr || faces.regular == nullptr)
    {
        std::cerr << "velmora-skin: the Space Grotesk faces (SpaceGrotesk-Medium.ttf, -Bold.ttf, -Regular.ttf) are missing from "
                  << fonts.getFullPathName()
                  << (fonts != juce::File (VELMORA_BUILD_FONT_DIR) ? " (without --fonts: the build's, " VELMORA_BUILD_FONT_DIR ")" : "")
                  << "\n";
        return 1;
    }

    skinart::Renderer renderer (faces);

    if (const auto previewPath = option ("--preview"); previewPath.isNotEmpty())
    {
        auto area = vlm::ui::layout::r_window;
        if (const auto a = juce::StringArray::fromTokens (option ("--area"), ",", ""); a.size() == 4)
            area = { a[0].getFloatValue(), a[1].getFloatValue(), a[2].getFloatValue(), a[3].getFloatValue() };

        const auto scale = option ("--scale").isNotEmpty() ? option ("--scale").getFloatValue() : 1.0f;
        if (area.isEmpty() || scale <= 0.0f || scale > 8.0f)
            return usage();

        return writePng (renderer.preview (area, scale), cwd.getChildFile (previewPath)) ? 0 : 1;
    }

    const auto skinDir = option ("--skin"), contextDir = option ("--context");
    if (skinDir.isEmpty() && contextDir.isEmpty())
        return usage();

    if (skinDir.isNotEmpty() && ! writeAll (renderer.skinLayers(), cwd.getChildFile (skinDir)))
        return 1;

    if (contextDir.isNotEmpty() && ! writeAll (renderer.contextLayers(), cwd.getChildFile (contextDir)))
        return 1;

    return 0;
}
