#pragma once

// Registers the cargo tank facility part window ("TfrmCTFRData").
void RegisterCtfr();
