#pragma once
// Registers the analytics components (GAHandler, FirebaseAdmobPaidAdEvents, FBInitializer). Idempotent.
void registerServicesTypes();
