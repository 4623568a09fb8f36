#include "exchange/ExchangeRegistration.h"

void RegisterExchangeFolder() {
    // Each feature of the folder adds its registration call here.
}
