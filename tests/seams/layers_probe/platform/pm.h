// The probe tree's platform API: every folder may include it.
