# SPDX-License-Identifier: MIT
.PHONY: demo test bench package hosts clean

demo:
	sh scripts/demo.sh

test:
	sh scripts/test.sh

bench:
	sh scripts/bench.sh

package:
	sh scripts/package.sh

hosts:
	sh scripts/check_hosts.sh

clean:
	rm -rf build dist
