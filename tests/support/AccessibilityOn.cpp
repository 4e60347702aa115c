#include "AccessibilityOn.h"

// The switch is the platform's, in the toolkit's private API, which Qt's own
// accessibility tests use; its headers are not installed here, so the two
// functions are declared as the toolkit exports them. The base platform's
// accessibility object, which the offscreen platform uses, does not depend on
// the platform object it is asked through.
class QPlatformAccessibility {
public:
    void setActive(bool active);
};
class QPlatformIntegration {
public:
    QPlatformAccessibility* accessibility() const;
};
class QGuiApplicationPrivate {
public:
    static QPlatformIntegration* platform_integration;
};

namespace ostrilo::test {

void setAccessibilityActive(bool active)
{
    if (QPlatformIntegration* platform = QGuiApplicationPrivate::platform_integration)
        if (QPlatformAccessibility* accessibility = platform->accessibility())
            accessibility->setActive(active);
}

} // namespace ostrilo::test
