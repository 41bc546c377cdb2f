#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vlm
{
    /** Stands in for the native window a host gives the editor: it collects the areas the editor
        asks to have repainted and paints just those into its picture, clipped to them, as a
        window's peer does. Used where there is no display (tests, benchmarks). */
    class PaintedWindow
    {
    public:
        explicit PaintedWindow (juce::Component& c) : component (&c)
        {
            // The component owns its cached image; this one only records what is invalidated.
            auto owned = std::make_unique<Recorder>();
            recorder = owned.get();
            c.setCachedComponentImage (owned.release());
            c.setVisible (true);   // as a host shows the editor it embeds
        }

        ~PaintedWindow()
        {
            if (component != nullptr)
                component->setCachedComponentImage (nullptr);
        }

        /** Whether anything was asked to be repainted since the last paint. */
        bool hasPending() const { return ! pendingArea().isEmpty(); }

        /** Paints the asked areas; a window whose size changed is painted whole. Returns the number
            of pixels painted. */
        int paintPending()
        {
            const auto bounds = component->getLocalBounds();

            if (picture.getBounds() != bounds)
            {
                picture = juce::Image (juce::Image::RGB, juce::jmax (1, bounds.getWidth()), juce::jmax (1, bounds.getHeight()), true);
                recorder->pending = bounds;
            }

            auto area = pendingArea();
            recorder->pending.clear();

            if (area.isEmpty())
                return 0;

            {
                juce::Graphics g (picture);
                g.reduceClipRegion (area);
                component->paintEntireComponent (g, true);
            }

            auto pixels = 0;

            for (const auto& r : area)
                pixels += r.getWidth() * r.getHeight();

            return pixels;
        }

        /** What the window shows now. */
        const juce::Image& shown() const { return picture; }

        /** The whole component painted anew into an image of its own. */
        juce::Image paintFromScratch() const
        {
            juce::Image fresh (juce::Image::RGB, juce::jmax (1, component->getWidth()), juce::jmax (1, component->getHeight()), true);
            juce::Graphics g (fresh);
            component->paintEntireComponent (g, true);
            return fresh;
        }

    private:
        struct Recorder : juce::CachedComponentImage
        {
            void paint (juce::Graphics&) override {}
            bool invalidateAll() override
            {
                pending.add (juce::Rectangle<int> (0, 0, 1 << 20, 1 << 20));
                return true;
            }
            bool invalidate (const juce::Rectangle<int>& area) override
            {
                pending.add (area);
                return true;
            }
            void releaseResources() override {}

            juce::RectangleList<int> pending;
        };

        juce::RectangleList<int> pendingArea() const
        {
            jassert (component != nullptr);   // the window outlived its component

            auto area = recorder->pending;
            area.clipTo (component->getLocalBounds());
            return area;
        }

        juce::Component::SafePointer<juce::Component> component;
        Recorder* recorder = nullptr;
        juce::Image picture;
    };
}
