#pragma once

// A length in design points as inches on the device's screen: points times
// the mean of the GL view's x and y scale give pixels, divided by the
// device's dots per inch (the setting "deviceDpi").
float uiLengthInInches(float points);
