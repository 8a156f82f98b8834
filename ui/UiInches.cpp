/*
 * Converts design points to inches, and still gives an answer when there is no current view.
 */
#include "ui/UiInches.h"

#include "engine/platform/Settings.h"
#include "engine/render/GLView.h"

float uiLengthInInches(float points)
{
    engine::GLView* view = engine::GLView::getCurrent();
    float scale = view ? (view->getScaleX() + view->getScaleY()) / 2 : 1.0f;
    int fallback = static_cast<int>(view ? view->getDeviceDpi() : engine::GLView::kDefaultDpi);
    int dpi = engine::Settings::shared().getInt("deviceDpi", fallback);
    // A setting of zero or less cannot serve as divisor; the view's value replaces it, or the
    // default.
    if (dpi <= 0)
        dpi = fallback > 0 ? fallback : static_cast<int>(engine::GLView::kDefaultDpi);
    return points * scale / static_cast<float>(dpi);
}
