.PHONY: demo test clean

demo:
	sh scripts/demo.sh

test:
	sh scripts/test.sh

clean:
	rm -rf build dist
