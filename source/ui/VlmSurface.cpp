/*
 * Builds and lays out the control surface on the reference canvas: the spectrum display, the
 * top-strip keys, four band bays of keys, knobs and value readouts, and the two gain sliders. Each
 * key is a Hit made by addHit, which lists it in `keys` with the area of its pressed image and
 * routes its hint to setHint; knobs and sliders route their hints the same way. Children are built
 * once in the constructor and placed in resized from layout rectangles, moved for each band by
 * inBand. Actions change host parameters inside begin and end gestures, then ask for a repaint.
 * refresh advances the analyser into the display's spectrum and repaints both.
 */
#include "ui/VlmSurface.h"
#include "ui/VlmHints.h"
#include "ui/VlmSkin.h"
#include "ui/VlmSurfaceGeometry.h"

#include "state/Parameters.h"
#include "state/PresetNames.h"

namespace vlm::ui
{
    using namespace areas;

    namespace
    {
        // Shared by every knob value readout; the gain slider readouts use the slider wording
        // below.
        const juce::String valueHint { "Click the number to type a value; double-click the knob to reset it" };
        const juce::String sliderValueHint { "Click the number to type a value; double-click the slider to reset it" };

        /** Calls an action the editor may not have installed (yet). */
        template <typename Callback, typename... Args>
        void call (const Callback& callback, Args... args)
        {
            // An empty std::function is skipped, so a click before the editor installs its handler
            // does nothing.
            if (callback)
                callback (args...);
        }
    }

    //==============================================================================
    Surface::Surface (Context& c) :
        context (c), display (c), background (layout::p_plate, juce::Image::RGB,
                                              [] (juce::Graphics& g)
                                              {
        // Renders the plate at the device's physical pixel size and scales it back down with the
        // transform, so it is resampled once at high quality. At a scale of 2, the 1200 x 880
        // plate becomes 2400 x 1760 pixels drawn at 0.5.
        const auto& plate = Skin::get().plate;
        const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        const auto width = juce::roundToInt (layout::p_plate.getWidth() * scale);
        const auto height = juce::roundToInt (layout::p_plate.getHeight() * scale);

        // The plate image is opaque and covers everything; the colour only stands in for it.
        if (! plate.isValid() || width <= 0 || height <= 0)
            g.fillAll (layout::plate);
        else
            g.drawImageTransformed (
                plate.rescaled (width, height, juce::Graphics::highResamplingQuality),
                juce::AffineTransform::scale (layout::p_plate.getWidth() / (float) width, layout::p_plate.getHeight() / (float) height));

        // The one caption nothing else ever draws over.
        drawText (g, "VER. " JucePlugin_VersionString, layout::r_version, versionHeight, 0.039f, layout::legendMain,
                  juce::Justification::centred);
        })
    {
        // The plate layer fills the whole canvas, which keeps the opaque promise.
        setOpaque (true);
        addAndMakeVisible (display);
        display.hintText = "SPECTRUM  -  drag a boundary to move the crossover";
        display.hintSink = [this] (const juce::String& t) { setHint (t); };
        buildChildren();
        // The initial `shown` snapshot is taken only after every child is built.
        shown = readShown();
    }

    void Surface::setHint (const juce::String& text)
    {
        // Repaints only when the text differs, so an equal hint sent again costs nothing.
        if (text != hint)
        {
            hint = text;
            repaintChanges();
        }
    }

    // Lists the key in `keys` with pressedArea, the canvas area its pressed image covers. Calls
    // with three arguments, such as those for the value readouts and the algorithm name, take the
    // default.
    Hit& Surface::addHit (std::unique_ptr<Hit>& slot, const juce::String& hintText, std::function<void()> onClick,
                          juce::Rectangle<float> pressedArea)
    {
        slot = std::make_unique<Hit>();
        slot->hintText = hintText;
        slot->hintSink = [this] (const juce::String& t) { setHint (t); };
        slot->onClick = std::move (onClick);
        // Pressing and releasing repaint the surface, which draws the key images itself.
        slot->onPressedChange = [this] { repaintChanges(); };
        keys.emplace_back (slot.get(), pressedArea);
        addAndMakeVisible (*slot);
        return *slot;
    }

    // One row per top-strip key: caption, hint, click area, pressed-image place, skin image member
    // and action. The program-name row has an empty pressed place and a null image member.
    const std::array<Surface::TopKey, Surface::numTopKeys> Surface::topKeyTable { {
        { "SAVE", "SAVE  -  store this setting as a program", layout::r_save, layout::p_save, &Skin::save,
          [] (Surface& s) { call (s.onSave); } },
        { "LOAD", "LOAD  -  open a program from disk", layout::r_load, layout::p_load, &Skin::load, [] (Surface& s) { call (s.onLoad); } },
        { "MENU", "MENU  -  reset to Init, font notice and about Velmora", layout::r_menu, layout::p_menu, &Skin::menu,
          [] (Surface& s) { call (s.onMenu); } },
        { nullptr, "PROGRAM  -  step back through the bank", layout::r_preset_prev, layout::p_presetPrev, &Skin::presetPrev,
          [] (Surface& s) { call (s.onProgramStep, -1); } },
        { nullptr, "PROGRAM  -  step on through the bank", layout::r_preset_next, layout::p_presetNext, &Skin::presetNext,
          [] (Surface& s) { call (s.onProgramStep, +1); } },
        { nullptr, "PROGRAM  -  click for the whole bank", layout::r_preset_name, layout::Rect(), nullptr,
          [] (Surface& s) { call (s.onProgramList); } },
    } };

    void Surface::buildChildren()
    {
        buildTopStrip();

        for (int b = 0; b < numBands; ++b)
            buildBand (b);

        buildGainSliders();
    }

    void Surface::buildTopStrip()
    {
        // Each action looks its callback up when clicked, so the editor may install it later.
        for (size_t k = 0; k < numTopKeys; ++k)
        {
            const auto& row = topKeyTable[k];
            // No title is set here, so the accessibility handler names each key from its hint up
            // to the double space: SAVE, LOAD, MENU or PROGRAM.
            addHit (
                topKeys[k], row.hint, [this, click = row.click] { click (*this); }, row.pressedPlace);
        }

        for (int k = 0; k < (int) sizes.size(); ++k)
        {
            const auto percent = sizes[(size_t) k];
            // The pressed area is the union of the key's down and latched image places, so it
            // covers both images.
            addHit (
                sizeKeys[(size_t) k], "WINDOW SIZE  -  " + juce::String (percent) + " %", [this, percent] { call (onWindowSize, percent); },
                sizeDownPlaces[(size_t) k].getUnion (sizeLatchedPlaces[(size_t) k]))
                .setTitle ("WINDOW SIZE " + juce::String (percent) + " %");
        }
    }

    void Surface::buildBand (int b)
    {
        const auto name = juce::String (bandNames[(size_t) b]);
        const auto i = (size_t) b;
        // Returns the slot itself by reference, so addHit fills it in place.
        const auto keyAt = [this, i] (BandKey which) -> std::unique_ptr<Hit>& { return bandKeys[i][(size_t) which]; };

        auto& reverb = addHit (
            keyAt (BandKey::reverb), "REVERB  -  take this band's reverb out of the signal; the band itself keeps playing dry",
            [this, b] { toggle (b, ParamIDs::enabled); }, reverbDownPlaces[i].getUnion (reverbLatchedPlaces[i]));
        // isOn makes REVERB and SOLO report as toggles to assistive technology, and makes them
        // announce the change after a click.
        reverb.isOn = [this, b] { return context.bandEnabled (b); };
        reverb.setTitle (name + " REVERB");

        auto& solo = addHit (
            keyAt (BandKey::solo), "SOLO  -  hear this band alone", [this, b] { toggle (b, ParamIDs::solo); },
            soloDownPlaces[i].getUnion (soloLatchedPlaces[i]));
        solo.isOn = [this, b] { return context.bandSolo (b); };
        solo.setTitle (name + " SOLO");

        // The algorithm name key has no fixed hint and no pressed image, and it passes itself as
        // the menu's anchor.
        auto& type = addHit (keyAt (BandKey::typeName), {}, [this, b] { openTypeMenu (b, &bandKey (b, BandKey::typeName)); });
        // The hint is rebuilt on each hover from the band's current algorithm, which can change
        // without the key knowing.
        type.refreshHint = [this, b] { bandKey (b, BandKey::typeName).hintText = algorithmHint (context.typeOf (b)); };
        type.setTitle (name + " ALGORITHM");

        addHit (
            keyAt (BandKey::typeBack), "ALGORITHM  -  the previous one", [this, b] { stepAlgorithm (b, -1); }, typePrevPlaces[i])
            .setTitle (name + " PREVIOUS ALGORITHM");
        addHit (
            keyAt (BandKey::typeNext), "ALGORITHM  -  the next one", [this, b] { stepAlgorithm (b, +1); }, typeNextPlaces[i])
            .setTitle (name + " NEXT ALGORITHM");

        for (int cell = 0; cell < numCells; ++cell)
        {
            // Knobs and readouts share one flat index, ordered by band and then by cell: band 1,
            // cell 2 is numCells + 2.
            const auto k = (size_t) (numCells * b + cell);
            knobs[k] = std::make_unique<Knob> (context, b, cell);
            knobs[k]->hintSink = [this] (const juce::String& t) { setHint (t); };
            knobs[k]->onChange = [this] { repaintChanges(); };
            addAndMakeVisible (*knobs[k]);

            // Clicking a readout starts text entry on the matching knob; the readout's title
            // extends the knob's title.
            addHit (valueHits[k], valueHint, [this, k] { knobs[k]->beginTyping(); }).setTitle (knobs[k]->getTitle() + " VALUE");
        }
    }

    void Surface::buildGainSliders()
    {
        const auto makeSlider = [this] (std::unique_ptr<Slot>& slider, const char* id, const char* label, float x0)
        {
            // Both sliders take the input slot's width, and the layout makes both slots 348 units
            // wide.
            slider = std::make_unique<Slot> (context, id, label, x0, x0 + layout::r_slot_input.getWidth());
            slider->hintSink = [this] (const juce::String& t) { setHint (t); };
            slider->onChange = [this] { repaintChanges(); };
            addAndMakeVisible (*slider);
        };

        makeSlider (inputSlider, ParamIDs::masterInputGainDb, "INPUT", layout::r_slot_input.getX());
        makeSlider (outputSlider, ParamIDs::masterOutputGainDb, "OUTPUT", layout::r_slot_output.getX());

        addHit (inputValue, sliderValueHint, [this] { inputSlider->beginTyping(); }).setTitle ("INPUT VALUE");
        addHit (outputValue, sliderValueHint, [this] { outputSlider->beginTyping(); }).setTitle ("OUTPUT VALUE");
    }

    void Surface::resized()
    {
        display.setBounds (enclosing (layout::r_display));

        for (size_t k = 0; k < numTopKeys; ++k)
            topKeys[k]->setBounds (enclosing (topKeyTable[k].area));

        for (int k = 0; k < (int) sizes.size(); ++k)
            sizeKeys[(size_t) k]->setBounds (enclosing (sizeKeyRect (k)));

        for (int b = 0; b < numBands; ++b)
        {
            for (size_t k = 0; k < numBandKeys; ++k)
                bandKeys[(size_t) b][k]->setBounds (enclosing (layout::inBand (bandKeyRects[k], b)));

            for (int cell = 0; cell < numCells; ++cell)
            {
                const auto k = (size_t) (numCells * b + cell);
                // Each knob component is 8 units smaller on every side than its layout cell.
                knobs[k]->setBounds (enclosing (layout::inBand (knobRects[(size_t) cell], b).reduced (8.0f)));
                valueHits[k]->setBounds (enclosing (layout::inBand (valueRects[(size_t) cell], b)));
            }
        }

        // Sliders reach 12 units above and below the 20-unit slot, which gives an area 44 units
        // tall to grab.
        inputSlider->setBounds (enclosing (layout::r_slot_input.expanded (0.0f, 12.0f)));
        outputSlider->setBounds (enclosing (layout::r_slot_output.expanded (0.0f, 12.0f)));
        inputValue->setBounds (enclosing (layout::r_value_input));
        outputValue->setBounds (enclosing (layout::r_value_output));
    }

    //==============================================================================
    void Surface::toggle (int band, const char* suffix)
    {
        // A band or suffix with no parameter skips the change but still repaints.
        if (auto* p = context.bandParameter (band, suffix))
        {
            p->beginChangeGesture();
            // Flips a boolean stored as 0 or 1 on the normalised scale; anything above 0.5 counts
            // as on. The gesture lets the host record a single edit.
            p->setValueNotifyingHost (p->getValue() > 0.5f ? 0.0f : 1.0f);
            p->endChangeGesture();
        }

        repaintChanges();
    }

    juce::AudioParameterChoice* Surface::typeParameter (int band) const
    {
        // Null when the band's type parameter is missing or is not a choice; both callers then do
        // nothing.
        return dynamic_cast<juce::AudioParameterChoice*> (context.bandParameter (band, ParamIDs::reverbType));
    }

    void Surface::stepAlgorithm (int band, int delta)
    {
        auto* choice = typeParameter (band);

        if (choice == nullptr)
            return;

        // Wraps both ways, because adding numAlgorithms keeps the sum non-negative: from index 0 a
        // step of -1 gives numAlgorithms - 1, and from the last index a step of +1 gives 0.
        const auto next = (choice->getIndex() + delta + numAlgorithms) % numAlgorithms;
        choice->beginChangeGesture();
        choice->setValueNotifyingHost (choice->convertTo0to1 ((float) next));
        choice->endChangeGesture();
        repaintChanges();
    }

    void Surface::openTypeMenu (int band, juce::Component* anchor)
    {
        auto* choice = typeParameter (band);

        if (choice == nullptr || anchor == nullptr)
            return;

        juce::PopupMenu menu;

        if (menuLookAndFeel != nullptr)
            menu.setLookAndFeel (menuLookAndFeel);

        // Item IDs are the index plus 1, because a result of 0 means the menu was dismissed; the
        // current algorithm is ticked.
        for (int i = 0; i < numAlgorithms; ++i)
            menu.addItem (i + 1, juce::String (typeNames[(size_t) i]).toUpperCase(), true, i == choice->getIndex());

        auto options = juce::PopupMenu::Options()
                           .withParentComponent (this)   // so the menu takes the window's scale
                           .withMinimumWidth (anchor->getWidth())
                           .withTargetScreenArea (anchor->getScreenBounds());

        // The surface may be gone by the time the menu closes (the host closed the window).
        menu.showMenuAsync (options,
                            [safe = juce::Component::SafePointer<Surface> (this), choice] (int result)
                            {
            // Converts the ID back to an index, so item 3 selects algorithm index 2.
            if (result <= 0 || safe == nullptr)
                return;

            choice->beginChangeGesture();
            choice->setValueNotifyingHost (choice->convertTo0to1 ((float) (result - 1)));
            choice->endChangeGesture();
            safe->repaintChanges();
        });
    }

    void Surface::setProgram (const juce::String& category, const juce::String& name)
    {
        // Only stores the strings; programText formats them when asked, and nothing here repaints.
        programCategory = category;
        programName = name;
    }

    void Surface::refresh()
    {
        // The analyser reads the processor and writes into the display's spectrum before either
        // one is repainted.
        analyser.tick (context.processor, display.spectrum);

        display.repaintChanges();
        repaintChanges();
    }

    juce::String Surface::programText() const
    {
        return PresetNames::label (programCategory, programName);
    }
}
