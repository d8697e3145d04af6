# After `tolerant` a step that cannot act is skipped, but an expectation
# still fails the run.
# status: 1
# stderr: :7: expected plot mu 9, found 3.5699456
tolerant
click close plot7
expect plot mu 9
