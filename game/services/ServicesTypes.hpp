#pragma once
// Registers the analytics and ad components (GAHandler, FirebaseAdmobPaidAdEvents, FBInitializer,
// AdmobAdManager). Idempotent.
void registerServicesTypes();
