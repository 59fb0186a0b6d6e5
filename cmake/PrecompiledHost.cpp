// The program that builds the test programs' shared precompiled header (see
// client_test_code in ProjectTargets.cmake); it does nothing itself.
int main() { return 0; }
