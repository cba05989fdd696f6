#include "tests/interview/qedit_test_support.h"
