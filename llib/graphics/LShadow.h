#pragma once
// The blur of soft shadows. The platform has no shadow of its own: a shadow is the
// shape's coverage drawn into an alpha mask, blurred here, and painted in the shadow's
// colour through the mask.

// How soft the rounded box's shadow is, in device pixels of the target.
inline constexpr double kLShadowBlur = 2.0;

// Blurs an 8-bit alpha mask in place with a Gaussian of the standard deviation (in
// pixels), first along rows, then along columns. Coverage is neither lost nor gained
// away from the edges: the kernel sums to 1.
void LShadowBlurAlphaMask(unsigned char* data, int width, int height, int stride, double sigma);
