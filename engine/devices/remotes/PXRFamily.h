/*
 * Declares the one call that registers the PXR device family.
 */
#pragma once

void vRegisterPXRFamily();
