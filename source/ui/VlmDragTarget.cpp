#include "ui/VlmDragTarget.h"
#include "ui/VlmAccessibility.h"

#include <cmath>

namespace vlm::ui
{
    DragTarget::DragTarget()
    {
        setAccessible (true);
    }

    void DragTarget::written()
    {
        valueChanged();
        notifyValueChanged (*this);
    }

    DragTarget::~DragTarget()
    {
        endGesture();
    }

    void DragTarget::endGesture()
    {
        if (dragging && gestureParameter != nullptr)
            gestureParameter->endChangeGesture();

        dragging = false;
        gestureParameter = nullptr;
    }

    void DragTarget::mouseDown (const juce::MouseEvent&)
    {
        // A press that arrives without the previous release still closes that gesture.
        endGesture();

        if (auto* p = target())
        {
            startValue = p->getValue();
            p->beginChangeGesture();
            gestureParameter = p;
            dragging = true;
        }
    }

    void DragTarget::mouseDrag (const juce::MouseEvent& e)
    {
        auto* p = target();

        if (p == nullptr || ! dragging)
            return;

        // Always measured from the mouse-down point, so nothing accumulates and Shift rescales
        // the whole distance.
        const auto dy = std::nearbyint (e.position.y - e.mouseDownPosition.y);
        const auto travel = std::max (travelPixels(), 1.0f);
        const auto factor = e.mods.isShiftDown() ? 0.25f : 1.0f;

        p->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, startValue - dy / travel * factor));
        written();
    }

    void DragTarget::mouseUp (const juce::MouseEvent&)
    {
        endGesture();
    }

    void DragTarget::mouseDoubleClick (const juce::MouseEvent&)
    {
        auto* p = target();

        if (p == nullptr)
            return;

        const auto d = juce::jlimit (0.0f, 1.0f, p->getDefaultValue());

        // The double click arrives between the second click's down and up, whose gesture is
        // already open: hosts do not nest gestures, so the reset joins it. Later drag events of
        // that click then move on from the default instead of undoing the reset.
        if (dragging)
        {
            p->setValueNotifyingHost (d);
            startValue = d;
            written();
            return;
        }

        p->beginChangeGesture();
        p->setValueNotifyingHost (d);
        p->endChangeGesture();
        written();
    }

    void DragTarget::setNormalised (float value)
    {
        auto* p = target();

        if (p == nullptr)
            return;

        if (dragging)
        {
            // Inside the drag's gesture; the drag would overwrite the value with its next move.
            return;
        }

        p->beginChangeGesture();
        p->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, value));
        p->endChangeGesture();
        written();
    }

    void DragTarget::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
    {
        auto* p = target();

        if (p == nullptr)
            return;

        const auto delta = (wheel.deltaX != 0.0f ? -wheel.deltaX : wheel.deltaY) * (wheel.isReversed ? -1.0f : 1.0f);
        const auto factor = e.mods.isShiftDown() ? 0.25f : 1.0f;
        const auto before = p->getValue();
        const auto after = juce::jlimit (0.0f, 1.0f, before + delta * 0.25f * factor);

        // At an end of the range the wheel opens no empty gesture.
        if (after != before)
            setNormalised (after);
    }
}
