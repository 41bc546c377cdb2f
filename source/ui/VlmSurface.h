#pragma once

#include "ui/VlmCachedLayer.h"
#include "ui/VlmDisplay.h"
#include "ui/VlmHit.h"
#include "ui/VlmLayout.h"
#include "ui/VlmSkin.h"
#include "ui/VlmValueControls.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace vlm::ui
{
    /** The skinned control surface: the top strip, four band bays, the spectrum display, the gain
        sliders and the hint line, laid out once on the canvas (layout::r_window). The editor scales it
        with a transform, installs the actions and calls refresh() on its timer.

        It repaints only what changed: it keeps what its picture shows (values, switches, keys,
        texts) and, when asked for changes, repaints just the areas whose picture differs. Paint
        draws only what meets the area being repainted, over a cached plate. */
    class Surface : public juce::Component
    {
    public:
        explicit Surface (Context&);

        void paint (juce::Graphics&) override;
        void paintOverChildren (juce::Graphics&) override;
        void resized() override;

        /** Takes the newest analyser block into the spectrum and repaints what changed. */
        void refresh();

        /** Repaints the areas whose picture no longer matches the parameters, keys and texts. */
        void repaintChanges();

        /** The hint line's rule: a text that differs from the current one replaces it. */
        void setHint (const juce::String& text);

        /** Steps a band's algorithm by -1 or +1, wrapping at both ends, in one gesture. */
        void stepAlgorithm (int band, int delta);

        /** Flips a band's reverb ("enabled") or solo switch in one gesture. */
        void toggle (int band, const char* suffix);

        /** The algorithm menu for a band, shown at anchor. */
        void openTypeMenu (int band, juce::Component* anchor);

        /** Draws one text; the medium face unless regular, at a height with extra tracking. */
        static void drawText (juce::Graphics&, const juce::String& text, juce::Rectangle<float> area, float height, float tracking,
                              juce::Colour, juce::Justification, bool regular = false);

        /** The window sizes the size keys choose, in percent. */
        static constexpr std::array<int, 4> sizes { 75, 100, 125, 150 };

        std::function<void()> onSave, onLoad, onMenu, onProgramList;
        std::function<void (int)> onProgramStep;
        std::function<void (int)> onWindowSize;

        //==============================================================================
        // What the editor sets and shows.

        /** The program strip's text; an empty category shows the name alone. */
        void setProgram (const juce::String& category, const juce::String& name);
        const juce::String& getProgramCategory() const noexcept { return programCategory; }
        const juce::String& getProgramName() const noexcept { return programName; }

        /** The window size in percent: its key is latched and lit. */
        void setSizePercent (int percent) noexcept { sizePercent = percent; }
        int getSizePercent() const noexcept { return sizePercent; }

        /** Empty while the hint line shows its idle title. */
        const juce::String& getHint() const noexcept { return hint; }

        /** The look of the algorithm menu; none gives the framework's. */
        void setMenuLookAndFeel (juce::LookAndFeel* look) noexcept { menuLookAndFeel = look; }

        //==============================================================================
        // The children, for the editor to anchor its menus and overlays at and for a test's clicks.

        /** The keys of the top strip, in the order they are made. */
        enum class Key
        {
            save,
            load,
            menu,
            programBack,
            programNext,
            programName
        };

        /** A band's keys, in the order they are made. */
        enum class BandKey
        {
            reverb,
            solo,
            typeName,
            typeBack,
            typeNext
        };

        static constexpr size_t numTopKeys = (size_t) Key::programName + 1;
        static constexpr size_t numBandKeys = (size_t) BandKey::typeNext + 1;

        Hit& key (Key which) const { return *topKeys[(size_t) which]; }
        Hit& bandKey (int band, BandKey which) const { return *bandKeys[(size_t) band][(size_t) which]; }
        Hit& sizeKey (int index) const { return *sizeKeys[(size_t) index]; }
        Knob& knob (int band, int cell) const { return *knobs[(size_t) (numCells * band + cell)]; }
        Hit& knobValue (int band, int cell) const { return *valueHits[(size_t) (numCells * band + cell)]; }

        /** The input (false) or output (true) gain slider, and the key over its value. */
        Slot& gainSlider (bool output) const { return output ? *outputSlider : *inputSlider; }
        Hit& gainValue (bool output) const { return output ? *outputValue : *inputValue; }

        Display& getDisplay() noexcept { return display; }

    private:
        Context& context;
        Display display;

        /** One key of the top strip: its caption (none on the program keys), its hint, its area,
            the picture of it pressed and where that goes (none for the program name), and what a
            click does. */
        struct TopKey
        {
            const char* caption;
            const char* hint;
            layout::Rect area, pressedPlace;
            juce::Image Skin::*pressedImage;
            void (*click) (Surface&);
        };

        /** The top strip, a row a key in Key order. */
        static const std::array<TopKey, numTopKeys> topKeyTable;

        std::array<std::unique_ptr<Knob>, numBands * numCells> knobs;
        std::array<std::unique_ptr<Hit>, numBands * numCells> valueHits;
        std::array<std::array<std::unique_ptr<Hit>, numBandKeys>, numBands> bandKeys;
        std::array<std::unique_ptr<Hit>, sizes.size()> sizeKeys;
        std::array<std::unique_ptr<Hit>, numTopKeys> topKeys;
        std::unique_ptr<Slot> inputSlider, outputSlider;
        std::unique_ptr<Hit> inputValue, outputValue;

        juce::String programCategory;
        juce::String programName { "Init" };
        juce::String hint;
        int sizePercent = 100;
        juce::LookAndFeel* menuLookAndFeel = nullptr;

        /** Everything the picture depends on besides the layout. */
        struct Shown
        {
            std::array<float, numBands * numCells> knobs {};
            std::array<float, 2> gains {};
            std::array<int, numBands> types {};
            std::array<bool, numBands> enabled {}, soloed {}, audible {};
            std::vector<bool> pressed;
            juce::String program, hint;
        };

        void buildChildren();
        void buildTopStrip();
        void buildBand (int band);
        void buildGainSliders();
        juce::AudioParameterChoice* typeParameter (int band) const;
        Hit& addHit (std::unique_ptr<Hit>& slot, const juce::String& hintText, std::function<void()> onClick,
                     juce::Rectangle<float> pressedArea = {});
        Shown readShown() const;
        void repaintCanvas (juce::Rectangle<float> canvasArea);
        void paintBand (juce::Graphics&, int band);
        void paintSlider (juce::Graphics&, Slot*, juce::Rectangle<float> labelArea, juce::Rectangle<float> valueArea);
        juce::String programText() const;

        /** A control's normalised value, or the fallback when it has no parameter. */
        static float normalisedValue (const juce::RangedAudioParameter* p, float fallback)
        {
            return p != nullptr ? p->getValue() : fallback;
        }

        SpectrumAnalyser analyser;

        /** The keys in creation order, each with the area its pressed picture covers. */
        std::vector<std::pair<Hit*, juce::Rectangle<float>>> keys;
        Shown shown;

        // The plate and the captions nothing else draws over, at the screen's pixel size:
        // resampling the double-size skin image on every repaint costs more than the rest.
        CachedLayer background;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Surface)
    };
}
