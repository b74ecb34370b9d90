// An empty program that links every object of one layer and only the layers below it: a
// call from that layer to a higher one leaves an undefined reference and fails the build.
int main() { return 0; }
