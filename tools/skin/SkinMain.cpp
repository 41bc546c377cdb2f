// velmora-skin: draws the plug-in's skin and the overlay kit's images as PNG files, the application's
// icon, or a preview of the assembled surface. Runs without a display.

#include "CommandLine.h"
#include "FileWrite.h"
#include "PngFile.h"
#include "SkinArt.h"

#include "ui/VlmLayout.h"

#include <iostream>
#include <optional>
#include <vector>

namespace
{
    // The build's font folder is spliced in by adjacent string-literal concatenation, so
    // VELMORA_BUILD_FONT_DIR must expand to a string literal; the canvas size is joined at run
    // time from the layout's constants.
    juce::String helpText()
    {
        using namespace vlm::ui::layout;
        return juce::String ("velmora-skin: draws the plug-in's skin and the overlay kit's images as PNG files, the\n"
                             "application's icon, or a preview of the assembled surface.\n"
                             "\n"
                             "usage: velmora-skin [--fonts DIR] --skin DIR --context DIR\n"
                             "       velmora-skin [--fonts DIR] --preview OUT.png [--area X,Y,W,H] [--scale S]\n"
                             "       velmora-skin --icons DIR --sizes N,N,...\n"
                             "  --fonts    folder with SpaceGrotesk-Medium.ttf, -Bold.ttf and -Regular.ttf\n"
                             "             (default: the ones the build fetched, " VELMORA_BUILD_FONT_DIR ")\n"
                             "  --skin     writes the plate and its overlays (two pixels per unit)\n"
                             "  --context  writes the overlay kit's panel and button images\n"
                             "  --icons    writes the application's icon as velmora-N.png for each of the --sizes,\n"
                             "             16 to 1024 pixels\n"
                             "  --preview  the plate with every latched and lit state and sample lettering, the whole\n"
                             "             ")
               + juce::String (canvasWidth) + " x " + juce::String (canvasHeight)
               + " canvas at 100 % unless --area and --scale (up to 8) say otherwise\n"
                 "\n"
                 "Exit status: 0 when everything was drawn, 1 when a file could not be read or written,\n"
                 "2 when the command line is wrong.\n";
    }

    // Every command-line refusal goes through here: the message goes to stderr with the tool's
    // prefix and a pointer to --help, and the usage-error status is returned for main to exit
    // with.
    int refuse (const juce::String& message)
    {
        std::cerr << "velmora-skin: " << message << " (see --help)\n";
        return CommandLine::usageError;
    }

    /** Numbers separated by commas, each written in decimals; nothing if one is not. */
    std::optional<std::vector<float>> numberList (const juce::String& text)
    {
        // Each token is checked with isDecimalNumber before getFloatValue, because getFloatValue
        // alone would read a malformed item as a number; for example "10,20,x" gives nothing at
        // all rather than 10, 20, 0.
        std::vector<float> numbers;

        for (const auto& item : juce::StringArray::fromTokens (text, ",", ""))
        {
            if (! CommandLine::isDecimalNumber (item.trim().toStdString()))
                return std::nullopt;

            numbers.push_back (item.getFloatValue());
        }

        return numbers;
    }

    // A file that cannot be read gives nullptr, which loadFaces checks for each of the three
    // faces.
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
        // PngFile::write reports success as an empty string and failure as the reason, which is
        // printed here.
        const auto problem = PngFile::write (file, image);

        if (problem.isNotEmpty())
            std::cerr << "velmora-skin: " << problem << "\n";

        return problem.isEmpty();
    }

    bool writeAll (const std::vector<skinart::Layer>& layers, const juce::File& dir)
    {
        // A folder that cannot be created stops the run before any layer is drawn to disk.
        if (const auto made = dir.createDirectory(); made.failed())
        {
            std::cerr << "velmora-skin: cannot create " << dir.getFullPathName() << ": " << FileWrite::reason (dir, made).toStdString()
                      << "\n";
            return false;
        }

        // The first layer that fails stops the loop; layers already written stay in the folder.
        for (const auto& layer : layers)
            if (! writePng (layer.image, dir.getChildFile (layer.name + ".png")))
                return false;

        return true;
    }

    /** The options given, each with its value. Relative paths are taken from the folder the tool
        runs in. */
    struct Options
    {
        // Keys keep their dashes, for example "--skin" maps to "out".
        juce::StringPairArray values;

        bool given (juce::StringRef name) const { return values.containsKey (name); }
        juce::String operator[] (juce::StringRef name) const { return values[name]; }
        // For example "--skin out" run from /work names /work/out.
        juce::File file (juce::StringRef name) const { return juce::File::getCurrentWorkingDirectory().getChildFile (values[name]); }
    };

    /** Every option takes a value and is given once. Returns the refusal, or nothing. */
    juce::String readOptions (const juce::StringArray& args, Options& options)
    {
        const juce::StringArray known { "--fonts", "--skin", "--context", "--preview", "--area", "--scale", "--icons", "--sizes" };

        // Arguments are read in pairs of option and value, so the value itself is never looked up
        // among the options; only an empty or missing value is refused.
        for (int i = 0; i < args.size(); i += 2)
        {
            const auto& arg = args[i];

            // A bare word where an option should be, as in "velmora-skin out", is an unexpected
            // argument rather than an unknown option.
            if (! known.contains (arg))
                return (arg.startsWith ("-") ? "unknown option " : "unexpected argument ") + arg;

            if (options.given (arg))
                return arg + " is given twice";

            if (i + 1 >= args.size() || args[i + 1].isEmpty())
                return arg + " needs a value";

            options.values.set (arg, args[i + 1]);
        }

        return {};
    }

    /** A run draws one thing; an option of another would be ignored. Returns the refusal, or
        nothing. */
    juce::String checkRun (const Options& options)
    {
        // --skin and --context count as one kind of run, so both may be given together and both
        // are written.
        const auto icons = options.given ("--icons"), preview = options.given ("--preview"),
                   skin = options.given ("--skin") || options.given ("--context");

        // Exactly one kind must be chosen: --icons with --preview sums to 2, and no run option at
        // all sums to 0; both are refused.
        if ((int) icons + (int) preview + (int) skin != 1)
            return "one of --skin/--context, --preview or --icons, each a run of its own";

        // --sizes must be given exactly when --icons is.
        if (options.given ("--sizes") != icons)
            return icons ? "--icons needs --sizes" : "--sizes goes with --icons";

        for (const auto* previewOnly : { "--area", "--scale" })
            if (options.given (previewOnly) && ! preview)
                return juce::String (previewOnly) + " goes with --preview";

        // The check ignores case, so OUT.PNG is accepted.
        if (preview && ! options["--preview"].endsWithIgnoreCase (".png"))
            return "--preview paints a PNG: the name must end in .png (got '" + options["--preview"] + "')";

        if (icons && options.given ("--fonts"))
            return "--fonts goes with --skin, --context or --preview: the icon has no lettering";

        return {};
    }

    /** --icons DIR --sizes N,N,...: the application's icon at each size. */
    int drawIcons (const Options& options)
    {
        std::vector<skinart::Layer> layers;
        for (const auto& size : juce::StringArray::fromTokens (options["--sizes"], ",", ""))
        {
            // Digits only and at most four characters are required before getIntValue, so an
            // overlong number is refused before it is converted; "0016" passes as 16 and "12" is
            // refused as below 16.
            if (size.isEmpty() || ! size.containsOnly ("0123456789") || size.length() > 4 || size.getIntValue() < 16
                || size.getIntValue() > 1024)
                return refuse ("--sizes takes sizes in pixels from 16 to 1024, separated by commas (got '" + options["--sizes"] + "')");

            // The file name keeps the size as written, so "0016" gives velmora-0016.png.
            layers.push_back ({ "velmora-" + size, skinart::appIcon (size.getIntValue()) });
        }

        // Every size is checked before writeAll runs, so a bad size anywhere in the list leaves no
        // file written.
        return writeAll (layers, options.file ("--icons")) ? CommandLine::done : CommandLine::failed;
    }

    /** --area X,Y,W,H and --scale S: the part of the canvas a preview shows, and how large. Returns
        the refusal, or nothing. */
    juce::String readPreviewFrame (const Options& options, juce::Rectangle<float>& area, float& scale)
    {
        // The caller's area is replaced only when --area is given; X and Y may be negative, while
        // W and H must be above 0.
        if (options.given ("--area"))
        {
            const auto a = numberList (options["--area"]);
            if (! a || a->size() != 4 || (*a)[2] <= 0.0f || (*a)[3] <= 0.0f)
                return "--area takes X,Y,W,H in design units, W and H above 0 (got '" + options["--area"] + "')";

            area = { (*a)[0], (*a)[1], (*a)[2], (*a)[3] };
        }

        if (options.given ("--scale"))
        {
            const auto s = numberList (options["--scale"]);
            // For example "8" is accepted, while "0", "8.5" and "2,3" are refused.
            if (! s || s->size() != 1 || ! ((*s)[0] > 0.0f && (*s)[0] <= 8.0f))
                return "--scale takes a number above 0 and up to 8 (got '" + options["--scale"] + "')";

            scale = (*s)[0];
        }

        return {};
    }

    /** The Space Grotesk faces from --fonts, or without it the ones the build fetched, wherever
        the tool runs from; nothing, said on stderr, when one is missing. */
    std::optional<skinart::Faces> loadFaces (const Options& options)
    {
        // A relative --fonts is taken from the working folder; without it the build's folder is
        // used wherever the tool runs from.
        const auto fonts = options.given ("--fonts") ? options.file ("--fonts") : juce::File (VELMORA_BUILD_FONT_DIR);
        skinart::Faces faces { loadFace (fonts.getChildFile ("SpaceGrotesk-Medium.ttf")),
                               loadFace (fonts.getChildFile ("SpaceGrotesk-Bold.ttf")),
                               loadFace (fonts.getChildFile ("SpaceGrotesk-Regular.ttf")) };

        // All three faces must load; one missing face fails the whole run.
        if (faces.medium != nullptr && faces.bold != nullptr && faces.regular != nullptr)
            return faces;

        std::cerr << "velmora-skin: the Space Grotesk faces (SpaceGrotesk-Medium.ttf, -Bold.ttf, -Regular.ttf) are missing from "
                  << fonts.getFullPathName()
                  << (fonts != juce::File (VELMORA_BUILD_FONT_DIR) ? " (without --fonts: the build's, " VELMORA_BUILD_FONT_DIR ")" : "")
                  << "\n";
        return std::nullopt;
    }

    /** --skin and --context, or --preview: what is lettered, in the faces. */
    int drawLettered (const Options& options)
    {
        // The whole window at scale 1 unless --area or --scale say otherwise; checkRun has already
        // refused those two options outside a preview.
        auto area = vlm::ui::layout::r_window;
        auto scale = 1.0f;

        // The frame is read before the fonts, so a bad --area or --scale is a usage error even
        // when the fonts are also missing.
        if (auto refusal = readPreviewFrame (options, area, scale); refusal.isNotEmpty())
            return refuse (refusal);

        const auto faces = loadFaces (options);
        if (! faces)
            return CommandLine::failed;

        skinart::Renderer renderer (*faces);

        // checkRun keeps --preview apart from --skin and --context, so a preview returns here.
        if (options.given ("--preview"))
            return writePng (renderer.preview (area, scale), options.file ("--preview")) ? CommandLine::done : CommandLine::failed;

        // The skin is written before the context kit; if the skin fails, the kit is not attempted.
        if (options.given ("--skin") && ! writeAll (renderer.skinLayers(), options.file ("--skin")))
            return CommandLine::failed;

        if (options.given ("--context") && ! writeAll (renderer.contextLayers(), options.file ("--context")))
            return CommandLine::failed;

        return CommandLine::done;
    }
}

int main (int argc, char** argv)
{
    juce::StringArray args;
    // argv[0], the program's own name, is skipped, and each argument is decoded as UTF-8.
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // --help or -h anywhere wins over every other argument, even ones that would be refused,
    // including where an option's value would be.
    if (args.contains ("--help") || args.contains ("-h"))
    {
        std::cout << helpText();
        return CommandLine::done;
    }

    Options options;

    // The command line's form is checked first, then which options go together, each refusal
    // ending the run with the usage-error status.
    if (auto refusal = readOptions (args, options); refusal.isNotEmpty())
        return refuse (refusal);

    if (auto refusal = checkRun (options); refusal.isNotEmpty())
        return refuse (refusal);

    // After checkRun exactly one kind of run is chosen, so any run other than --icons is
    // --skin/--context or --preview, both lettered.
    return options.given ("--icons") ? drawIcons (options) : drawLettered (options);
}
