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
        const juce::String valueHint { "Click the number to type a value; double-click the knob to reset it" };
        const juce::String sliderValueHint { "Click the number to type a value; double-click the slider to reset it" };
    }

    //==============================================================================
    Surface::Surface (Context& c) :
        context (c), display (c), background (layout::p_plate, juce::Image::RGB,
                                              [] (juce::Graphics& g)
                                              {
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
        setOpaque (true);
        addAndMakeVisible (display);
        display.hintText = "SPECTRUM  -  drag a boundary to move the crossover";
        display.hintSink = [this] (const juce::String& t) { setHint (t); };
        buildChildren();
        shown = readShown();
    }

    void Surface::setHint (const juce::String& text)
    {
        if (text != hint)
        {
            hint = text;
            repaintChanges();
        }
    }

    Hit& Surface::addHit (std::unique_ptr<Hit>& slot, const juce::String& hintText, std::function<void()> onClick,
                          juce::Rectangle<float> pressedArea)
    {
        slot = std::make_unique<Hit>();
        slot->hintText = hintText;
        slot->hintSink = [this] (const juce::String& t) { setHint (t); };
        slot->onClick = std::move (onClick);
        slot->onPressedChange = [this] { repaintChanges(); };
        keys.emplace_back (slot.get(), pressedArea);
        addAndMakeVisible (*slot);
        return *slot;
    }

    void Surface::buildChildren()
    {
        // Each action looks its callback up when clicked, so the editor may install it later.
        addHit (
            saveKey, "SAVE  -  store this setting as a program",
            [this]
            {
            if (onSave)
                onSave();
            },
            layout::p_save);
        addHit (
            loadKey, "LOAD  -  open a program from disk",
            [this]
            {
            if (onLoad)
                onLoad();
            },
            layout::p_load);
        addHit (
            menuKey, "MENU  -  reset to Init, font notice and about Velmora",
            [this]
            {
            if (onMenu)
                onMenu();
            },
            layout::p_menu);
        addHit (
            programBack, "PROGRAM  -  step back through the bank",
            [this]
            {
            if (onProgramStep)
                onProgramStep (-1);
            },
            layout::p_presetPrev);
        addHit (
            programNext, "PROGRAM  -  step on through the bank",
            [this]
            {
            if (onProgramStep)
                onProgramStep (+1);
            },
            layout::p_presetNext);
        addHit (programNameHit, "PROGRAM  -  click for the whole bank",
                [this]
                {
            if (onProgramList)
                onProgramList();
        });

        for (int k = 0; k < (int) sizes.size(); ++k)
        {
            const auto percent = sizes[(size_t) k];
            addHit (
                sizeKeys[(size_t) k], "WINDOW SIZE  -  " + juce::String (percent) + " %",
                [this, percent]
                {
                if (onWindowSize)
                    onWindowSize (percent);
                },
                sizeDownPlaces[(size_t) k].getUnion (sizeLatchedPlaces[(size_t) k]))
                .setTitle ("WINDOW SIZE " + juce::String (percent) + " %");
        }

        for (int b = 0; b < numBands; ++b)
        {
            const auto name = juce::String (bandNames[(size_t) b]);
            const auto i = (size_t) b;

            auto& reverb = addHit (
                reverbKeys[i], "REVERB  -  take this band's reverb out of the signal; the band itself keeps playing dry",
                [this, b] { toggle (b, ParamIDs::enabled); }, reverbDownPlaces[i].getUnion (reverbLatchedPlaces[i]));
            reverb.isOn = [this, b] { return context.bandEnabled (b); };
            reverb.setTitle (name + " REVERB");

            auto& solo = addHit (
                soloKeys[i], "SOLO  -  hear this band alone", [this, b] { toggle (b, ParamIDs::solo); },
                soloDownPlaces[i].getUnion (soloLatchedPlaces[i]));
            solo.isOn = [this, b] { return context.bandSolo (b); };
            solo.setTitle (name + " SOLO");

            auto& type = addHit (typeNameKeys[i], {}, [this, b] { openTypeMenu (b, typeNameKeys[(size_t) b].get()); });
            type.refreshHint = [this, b] { typeNameKeys[(size_t) b]->hintText = algorithmHint (context.typeOf (b)); };
            type.setTitle (name + " ALGORITHM");

            addHit (
                typeBackKeys[i], "ALGORITHM  -  the previous one", [this, b] { stepAlgorithm (b, -1); }, typePrevPlaces[i])
                .setTitle (name + " PREVIOUS ALGORITHM");
            addHit (
                typeNextKeys[i], "ALGORITHM  -  the next one", [this, b] { stepAlgorithm (b, +1); }, typeNextPlaces[i])
                .setTitle (name + " NEXT ALGORITHM");

            for (int cell = 0; cell < numCells; ++cell)
            {
                const auto k = (size_t) (numCells * b + cell);
                knobs[k] = std::make_unique<Knob> (context, b, cell);
                knobs[k]->hintSink = [this] (const juce::String& t) { setHint (t); };
                knobs[k]->onChange = [this] { repaintChanges(); };
                addAndMakeVisible (*knobs[k]);

                addHit (valueHits[k], valueHint, [this, k] { knobs[k]->beginTyping(); }).setTitle (knobs[k]->getTitle() + " VALUE");
            }
        }

        const auto makeSlider = [this] (std::unique_ptr<Slot>& slider, const char* id, const char* label, float x0)
        {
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

    //==============================================================================
    void Surface::toggle (int band, const char* suffix)
    {
        if (auto* p = context.bandParameter (band, suffix))
        {
            p->beginChangeGesture();
            p->setValueNotifyingHost (p->getValue() > 0.5f ? 0.0f : 1.0f);
            p->endChangeGesture();
        }

        repaintChanges();
    }

    juce::AudioParameterChoice* Surface::typeParameter (int band) const
    {
        return dynamic_cast<juce::AudioParameterChoice*> (context.bandParameter (band, ParamIDs::reverbType));
    }

    void Surface::stepAlgorithm (int band, int delta)
    {
        auto* choice = typeParameter (band);

        if (choice == nullptr)
            return;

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
        programCategory = category;
        programName = name;
    }

    Hit& Surface::key (Key which) const
    {
        switch (which)
        {
            case Key::save:
                return *saveKey;
            case Key::load:
                return *loadKey;
            case Key::menu:
                return *menuKey;
            case Key::programBack:
                return *programBack;
            case Key::programNext:
                return *programNext;
            case Key::programName:
                break;
        }

        return *programNameHit;
    }

    Hit& Surface::bandKey (int band, BandKey which) const
    {
        const auto i = (size_t) band;

        switch (which)
        {
            case BandKey::reverb:
                return *reverbKeys[i];
            case BandKey::solo:
                return *soloKeys[i];
            case BandKey::typeName:
                return *typeNameKeys[i];
            case BandKey::typeBack:
                return *typeBackKeys[i];
            case BandKey::typeNext:
                break;
        }

        return *typeNextKeys[i];
    }

    void Surface::refresh()
    {
        analyser.tick (context.processor, display.spectrum);

        display.repaintChanges();
        repaintChanges();
    }

    juce::String Surface::programText() const
    {
        return PresetNames::label (programCategory, programName);
    }
}
